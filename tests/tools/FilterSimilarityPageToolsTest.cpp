/*
 * Drives the similarity filter page of the filter window from end to end. Each test writes FASTA
 * files into a data folder: a random reference and mutated copies of it, made from a fixed seed.
 * The test then adds the files to the window, types the reference, clicks run and waits for a
 * dialog message. The fixture points g_TempFolder at a folder inside the test's program folder
 * before the window exists and restores it after the window is gone, so an empty temp folder shows
 * that a run removed its work files. ProcessesNaming scans /proc to tell whether a child process
 * still works in that folder.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "batch/filter/FilterWindow.h"
#include "model/sequences/SequenceSet.h"
#include "support/GuiTestSupport.h"
#include "support/RandomSequences.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace fs = std::filesystem;

namespace {

// Processes whose command line names the text (a private folder of this test).
int ProcessesNaming(const std::string& text) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        // Only the numeric entries of /proc are processes; the others are skipped.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // cmdline separates arguments with NUL bytes, so it is read as binary and searched whole.
        // If a process ends before its file is read, the stream stays empty and the process is not
        // counted.
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::stringstream line;
        line << file.rdbuf();
        if (line.str().find(text) != std::string::npos) ++found;
    }
    return found;
}

class FilterSimilarityTools : public ::testing::Test {
protected:
    void SetUp() override {
        savedTempFolder_ = g_TempFolder;
        // This is set before the window is created in the next steps, so every run of the window
        // works under the test's own folder.
        g_TempFolder = program.path() + "/tmp/";
        fs::create_directories(g_TempFolder);
        // Spaces, single quotes and a dollar sign in the folder name mean every path a run builds
        // or passes on must carry these characters unchanged.
        data_ = program.path() + "/my data 'x' $y";
        fs::create_directories(data_);
        window = std::make_unique<FilterWindow>(nullptr);
    }
    void TearDown() override {
        // The window is destroyed while g_TempFolder still points at the test's folder, so
        // anything it cleans up on closing happens there.
        window.reset();
        g_TempFolder = savedTempFolder_;
    }

    std::string Write(const std::string& name, const std::vector<std::pair<std::string, std::string>>& records) {
        std::string text;
        // Each record becomes ">name\nresidues\n", and a name with spaces stays whole in its
        // header.
        for (const auto& [recordName, residues] : records) text += ">" + recordName + "\n" + residues + "\n";
        return TempFolder::WriteFile(data_ + "/" + name, text);
    }
    template <class T>
    T* unit(const char* name) const {
        // A missing widget fails the test with its object name, and null is returned.
        T* found = Unit<T>(window.get(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    std::unique_ptr<FilterWindow> window;
    // The fixed seed makes the random sequences the same on every run.
    std::mt19937 random_{7};
    std::string data_;

private:
    std::string savedTempFolder_;
};

}  // namespace

TEST_F(FilterSimilarityTools, APlantedNonHomologAmongEightIsRemovedAndTheCutKeepsTheReferenceColumns) {
    const std::string reference = RandomDna(random_, 240);
    std::vector<std::pair<std::string, std::string>> records;
    for (int k = 1; k <= 8; ++k) records.emplace_back("gene " + std::to_string(k), Mutated(random_, reference, 4));
    // "gene 3" keeps only 200 letters, starting at offset 15.
    records[2].second = records[2].second.substr(15, 200);  // a partial copy
    // Inserting at index 5 puts "planted" sixth of the nine records, which is why the run log
    // names it Seq-6.
    records.insert(records.begin() + 5, {"planted", RandomDna(random_, 230)});
    const std::string input = Write("family.fas", records);
    window->appendFile(Q(input), true);
    // The reference as the loader puts it: one line and a line break.
    unit<QPlainTextEdit>("编辑框1")->setPlainText(Q(reference + "\n"));

    unit<QPushButton>("按钮sim_RUN")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::seconds(120)));
    EXPECT_EQ(dialogs->messages.last().text, "Filtration completed!");
    EXPECT_EQ(dialogs->messages.last().title, "Info:");
    EXPECT_EQ(window->status(), "Info:  Alignment & Cut completed!");
    const std::string base = data_ + "/family";
    auto* list = unit<QListWidget>("选择列表框1");
    // The list holds the input and the cut output, which is added unchecked.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), Q(base + ".0.align_cut.fasta"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    auto* bar = unit<QProgressBar>("进度条2");
    EXPECT_EQ(bar->value(), bar->maximum());

    // The report: its heading, then each record in file order with its identity and verdict.
    std::vector<std::string> lines;
    const std::string report = ReadBytes(base + ".1.homo.log");
    // Every line, the last included, must end in CRLF: the last find then returns size-2, and at
    // lands exactly on report.size().
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = report.find("\r\n", at);
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    // 11 lines: the rule of '=' signs, the heading and one line for each of the 9 records.
    ASSERT_EQ(lines.size(), 11u) << report;
    EXPECT_EQ(lines[0], std::string(20, '='));
    EXPECT_EQ(lines[1], "[Identification of Non-homologs]:");
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::string& line = lines[k + 2];
        EXPECT_EQ(line.substr(0, line.find('\t')), records[k].first);
        // The verdict is the text after the last tab.
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), records[k].first == "planted" ? "[Bad!]" : "[Good]") << line;
    }
    SequenceSet homologs, cut;
    ASSERT_TRUE(homologs.LoadFasta(base + ".1.homo.fasta"));
    EXPECT_EQ(homologs.Count(), 8);
    EXPECT_EQ(homologs.IndexOfName("planted"), -1);
    ASSERT_TRUE(cut.LoadFasta(base + ".0.align_cut.fasta"));
    // The cut file holds the 8 homologs plus the reference row, named ref_seq.
    ASSERT_EQ(cut.Count(), 9);
    EXPECT_EQ(cut.IndexOfName("planted"), -1);
    const std::string referenceRow = cut.FindSequenceByName("ref_seq");
    EXPECT_EQ(Ungapped(referenceRow), reference);
    // Gaps at neither end show the alignment was cut to the reference's columns.
    EXPECT_NE(referenceRow.front(), '-');
    EXPECT_NE(referenceRow.back(), '-');

    const QString log = unit<QPlainTextEdit>("编辑框_runlog5")->toPlainText();
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("    Seq-6: 0\\.[0-9]+\tplanted\n"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("    SimCutoff = "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("    Aligned with ref_seq and cut: ") + Q(base + ".0.align_cut.fasta")));
    EXPECT_TRUE(fs::is_empty(g_TempFolder));
}

TEST_F(FilterSimilarityTools, ClosingMidRunKillsMuscleAndLeavesNoPartialFile) {
    const std::string reference = RandomDna(random_, 3000);
    std::vector<std::pair<std::string, std::string>> records;
    // The input is large, so the alignment is still running when the window closes.
    for (int k = 0; k < 150; ++k) records.emplace_back("r" + std::to_string(k), Mutated(random_, reference, 30));
    const std::string input = Write("big.fas", records);
    window->appendFile(Q(input), true);
    unit<QPlainTextEdit>("编辑框1")->setPlainText(Q(reference));
    unit<QCheckBox>("选择框sim_homo")->click();  // the alignment alone: one long MUSCLE run

    unit<QPushButton>("按钮sim_RUN")->click();
    // A process naming the temp folder in its command line means the run's external tool has
    // started.
    ASSERT_TRUE(WaitUntil([&] { return ProcessesNaming(g_TempFolder) > 0; }, std::chrono::seconds(20)));
    window.reset();  // closing the window cancels the run and lets it go
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // it kills MUSCLE and ends

    EXPECT_EQ(ProcessesNaming(g_TempFolder), 0) << "MUSCLE was killed";
    EXPECT_TRUE(fs::is_empty(g_TempFolder)) << "the run's private folder is gone";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data_)) names.push_back(entry.path().filename());
    // Only the input is left; no output file, not even a partial one.
    EXPECT_EQ(names, std::vector<std::string>{"big.fas"});
    // A cancelled run shows no dialog.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(FilterSimilarityTools, EachFileOfABatchHasItsOwnCutoffAndAnUnreadableFileIsReported) {
    const std::string reference = RandomDna(random_, 240);
    // Close homologs with one distant copy: beside them the distant copy is an outlier.
    std::vector<std::pair<std::string, std::string>> close;
    for (int k = 1; k <= 8; ++k) close.emplace_back("close " + std::to_string(k), Mutated(random_, reference, 3));
    close.emplace_back("distant", Mutated(random_, reference, 30));
    // Distant copies only: among themselves none stands out, and all are well above 1/3.
    std::vector<std::pair<std::string, std::string>> distant;
    for (int k = 1; k <= 8; ++k) distant.emplace_back("distant " + std::to_string(k), Mutated(random_, reference, 30));
    const std::string first = Write("close.fas", close);
    const std::string missing = data_ + "/missing.fas";
    const std::string second = Write("distant.fas", distant);
    // The unreadable path sits between the two readable files, so the run must go on past it.
    for (const std::string& path : {first, missing, second}) window->appendFile(Q(path), true);
    // A pasted FASTA record: its header is no part of the reference.
    unit<QPlainTextEdit>("编辑框1")->setPlainText(
        Q(">NM_0001 my reference\n" + reference.substr(0, 100) + "\n" + reference.substr(100) + "\n"));

    unit<QPushButton>("按钮sim_RUN")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::seconds(120)));
    // Only the missing file fails, so the count is 1 of 3.
    EXPECT_EQ(dialogs->messages.last().text, "Filtration failed for 1 of 3 files: see the log.");
    EXPECT_EQ(window->status(), "Error: Filtration failed for 1 of 3 files: see the log.");
    const QString log = unit<QPlainTextEdit>("编辑框_runlog5")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(": Error: cannot read ") + Q(missing) + "\n")) << log.toStdString();

    const auto verdicts = [](const std::string& report) {
        std::vector<std::string> found;
        // Starts at the CRLF that ends the "]:" heading line. Each step reads from at+2 up to the
        // next CRLF and stops once at+2 reaches the end, so the report must end in CRLF.
        for (std::size_t at = report.find("\r\n", report.find("]:")); at + 2 < report.size();) {
            const std::size_t end = report.find("\r\n", at + 2);
            const std::string line = report.substr(at + 2, end - at - 2);
            // Keeps the name and everything from the last tab on, tab included, for example "close
            // 1\t[Good]".
            found.push_back(line.substr(0, line.find('\t')) + line.substr(line.rfind('\t')));
            at = end;
        }
        return found;
    };
    std::vector<std::string> expected;
    for (int k = 1; k <= 8; ++k) expected.push_back("close " + std::to_string(k) + "\t[Good]");
    expected.push_back("distant\t[Bad!]");
    EXPECT_EQ(verdicts(ReadBytes(data_ + "/close.1.homo.log")), expected);
    expected.clear();
    for (int k = 1; k <= 8; ++k) expected.push_back("distant " + std::to_string(k) + "\t[Good]");
    // Judged against a file of only distant copies, none of them is flagged, so each file is given
    // its own cutoff.
    EXPECT_EQ(verdicts(ReadBytes(data_ + "/distant.1.homo.log")), expected);

    // The files that could be read have their outputs, listed; the unreadable one has none.
    auto* list = unit<QListWidget>("选择列表框1");
    // 5 entries: the three inputs, then the two cut outputs at positions 3 and 4.
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(3)->text(), Q(data_ + "/close.0.align_cut.fasta"));
    EXPECT_EQ(list->item(4)->text(), Q(data_ + "/distant.0.align_cut.fasta"));
    SequenceSet cut;
    ASSERT_TRUE(cut.LoadFasta(data_ + "/distant.0.align_cut.fasta"));
    // Eight kept records plus ref_seq.
    EXPECT_EQ(cut.Count(), 9);
    // The pasted header line is dropped and the two residue lines are joined back into the
    // reference.
    EXPECT_EQ(Ungapped(cut.FindSequenceByName("ref_seq")), reference);
    // The unreadable file gets no report.
    EXPECT_FALSE(fs::exists(data_ + "/missing.1.homo.log"));
    EXPECT_TRUE(fs::is_empty(g_TempFolder));
}

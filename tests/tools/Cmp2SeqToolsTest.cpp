#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "analysis/cmp2seq/Cmp2SeqGridWidget.h"
#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "model/sequences/SequenceSet.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingReporter.h"
#include "support/SmallDisk.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

namespace {
// The second sequence lacks the fourth codon: compared as they stand nearly every site differs, once
// aligned only the three gap columns do.
const std::string kFirst = "ATGAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTCTG";
const std::string kSecond = "ATGAAACCCTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTCTG";

// Everything lives under a folder whose name no shell would take as it is.
class Cmp2SeqTools : public ::testing::Test {
protected:
    void SetUp() override {
        data = program.path() + "/my data 'quoted' $HOME";
        std::filesystem::create_directories(data);
        g_TempFolder = program.path() + "/tmp/";
        std::filesystem::create_directories(g_TempFolder);
    }
    std::string writeInput(const std::string& name, const std::string& text) {
        const std::string path = data + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    bool runAndWait(Cmp2SeqWindow& window) {
        Unit<QPushButton>(&window, "按钮_Comp_Run")->click();
        return WaitUntil([&] { return !dialogs->messages.isEmpty() && !window.pairViewPending(); },
                         std::chrono::minutes(3));
    }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    std::string data;
};

std::vector<std::string> Names(const std::string& path) {
    SequenceSet set;
    EXPECT_TRUE(set.LoadFasta(path)) << path;
    std::vector<std::string> names;
    for (int i = 1; i <= set.Count(); ++i) names.push_back(set.Name(i).Text());
    return names;
}
}  // namespace

TEST_F(Cmp2SeqTools, DnaPairsAreAlignedWithMuscleBeforeCounting) {
    const std::string input =
        writeInput("gene one.fas", ">first copy\n" + kFirst + "\n>second copy\n" + kSecond + "\n");
    Cmp2SeqWindow window(nullptr);
    window.appendFile(Q(input), true);
    Unit<QCheckBox>(&window, "选择框1")->setChecked(false);
    ASSERT_TRUE(runAndWait(window));

    const std::string companion = data + "/gene one.2align.fas";
    ASSERT_TRUE(std::filesystem::exists(companion));
    EXPECT_EQ(Names(companion), (std::vector<std::string>{"seq1", "seq2"}));  // input order kept
    const std::string log = ToProgramText(Unit<QPlainTextEdit>(&window, "编辑框_Comp_out")->toPlainText());
    EXPECT_NE(log.find("No. of mutations identified:             3\r\n"), std::string::npos) << log;
    // The viewer shows the aligned pair, gaps and all; the list holds only the input.
    EXPECT_EQ(window.grid()->model()->columnCount(), static_cast<int>(kFirst.size()) + 1);
    EXPECT_EQ(window.grid()->cellText(1, 0), "seq1");
    EXPECT_EQ(Unit<QListWidget>(&window, "选择列表框1")->count(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));  // pair files and aligner folders are gone
}

// The pairs share one scratch folder; the log reads file by file, and a companion listed after its
// own file is read as that run wrote it, not as it was before.
TEST_F(Cmp2SeqTools, PairsAreLoggedInFileOrderAndAListedCompanionIsReadAsWritten) {
    const std::string a = writeInput("a.fas", ">x\n" + kFirst + "\n>y\n" + kSecond + "\n");
    const std::string companion = writeInput("a.2align.fas", ">seq1\r\nAC\r\n>seq2\r\nAC\r\n");  // an older one
    const std::string gone = data + "/gone.fas";
    const std::string same = writeInput("same.fas", ">x\n" + kFirst + "\n>y\n" + kFirst + "\n");
    Cmp2SeqOptions options;
    options.items = {{0, a}, {1, companion}, {2, gone}, {3, same}};
    options.alignFirst = true;
    options.workFolder = g_TempFolder;
    RecordingReporter reporter;
    ASSERT_EQ(ComparePairFiles(options, reporter), Cmp2SeqOutcome::Completed);

    const auto header = [](const std::string& path) {
        return "\r\n" + std::string(50, '*') + "\r\nT: " + path + "\r\n";
    };
    const auto count = [](int k) { return "No. of mutations identified:             " + std::to_string(k) + "\r\n"; };
    const std::string log = std::regex_replace(reporter.logText, std::regex(R"(\d{4}(-\d\d){5})"), "T");
    EXPECT_EQ(log, header(a) + count(3) + header(companion) + count(3) + header(gone) + "T: Error: cannot read " +
                       gone + "\r\n" + header(same) + count(0))
        << log;
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Names(companion), (std::vector<std::string>{"seq1", "seq2"}));
    EXPECT_TRUE(std::filesystem::exists(data + "/same.2align.fas"));
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));  // the pair files and aligner folders are gone
}

TEST_F(Cmp2SeqTools, CodonPairsAreAlignedWithPrankInCodonMode) {
    const std::string input = writeInput("g.fasta", ">a\n" + kFirst + "\n>b\n" + kSecond + "\n");
    const std::string broken = writeInput("broken.fasta", ">a\nATGAAACC\n>b\nATGAAGCC\n");  // PRANK refuses it
    Cmp2SeqWindow window(nullptr);
    window.appendFile(Q(input), true);  // the viewer shows item 0 after the run
    window.appendFile(Q(broken), true);
    Unit<QCheckBox>(&window, "选择框1")->setChecked(false);
    Unit<QRadioButton>(&window, "单选框_Comp_Codon")->click();
    ASSERT_TRUE(runAndWait(window));

    const std::string companion = data + "/g.2align.best.fas";
    ASSERT_TRUE(std::filesystem::exists(companion));
    EXPECT_EQ(Names(companion), (std::vector<std::string>{"seq1", "seq2"}));
    EXPECT_FALSE(std::filesystem::exists(data + "/broken.2align.best.fas"));
    const std::string log = ToProgramText(Unit<QPlainTextEdit>(&window, "编辑框_Comp_out")->toPlainText());
    // A pair PRANK cannot align is logged.
    EXPECT_NE(log.find("broken.fasta\r\nError: the alignment failed"), std::string::npos) << log;
    // One codon against a gap codon: two non-synonymous steps and one synonymous step.
    EXPECT_NE(log.find("g.fasta\r\nNo. of mutations identified:             1\r\n"
                       "No. of sysnonymous mutations (s):        1\r\n"
                       "No. of non-sysnonymous mutations (n):    2\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(window.grid()->model()->columnCount(), static_cast<int>(kFirst.size()) + 1);
    EXPECT_EQ(window.grid()->cellText(2, 10), "-");
    EXPECT_EQ(window.grid()->cellText(0, 10), "#");
}

TEST_F(Cmp2SeqTools, ClosingTheWindowStopsTheAlignerAndLeavesNoCompanion) {
    std::mt19937 random(7);
    std::string first;
    const char* sense[] = {"GCT", "AAA", "CCC", "GGG", "TTT", "CTG", "ATC", "GAA"};
    for (int i = 0; i < 3000; ++i) first += sense[random() % 8];
    std::string second = first.substr(0, 3000) + first.substr(3300);
    for (size_t i = 10; i < second.size(); i += 40) second[i] = second[i] == 'A' ? 'G' : 'A';
    const std::string input = writeInput("long.fas", ">a\n" + first + "\n>b\n" + second + "\n");
    auto* window = new Cmp2SeqWindow(nullptr);
    window->appendFile(Q(input), true);
    Unit<QCheckBox>(window, "选择框1")->setChecked(false);
    Unit<QRadioButton>(window, "单选框_Comp_Codon")->click();
    Unit<QPushButton>(window, "按钮_Comp_Run")->click();
    // The aligner has started once its private folder is there.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& entry : std::filesystem::directory_iterator(g_TempFolder))
            if (entry.path().filename().string().find("-aligner-run-") != std::string::npos) return true;
        return false;
    }));
    delete window;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    EXPECT_FALSE(std::filesystem::exists(data + "/long.2align.best.fas"));
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A full disk cuts MUSCLE's aligned pair short: the pair is reported as failed, and an earlier
// companion stays as it was.
TEST_F(Cmp2SeqTools, APairCutShortByAFullDiskIsNoAlignment) {
    SmallDisk disk(20 << 10);
    SKIP_WITHOUT_SMALL_DISK(disk);
    std::string first;
    for (int i = 0; i < 3000; ++i) first += "GCTAAACCCGGGTTT"[(i * 7) % 15];
    const std::string second = first.substr(0, 1200) + first.substr(1230);
    // The input (6 kB, two pages of the disk's five), an earlier companion (one) and the pair file
    // (two) fill the disk: MUSCLE's aligned pair, some 6 kB, finds no room.
    const std::string input = TempFolder::WriteFile(disk.file("long.fas"), ">a\n" + first + "\n>b\n" + second + "\n");
    const std::string companion = Cmp2SeqCompanionPath(input, Cmp2SeqMode::Dna);
    TempFolder::WriteFile(companion, ">seq1\r\nAC\r\n>seq2\r\nAC\r\n");
    Cmp2SeqOptions options;
    options.items = {{0, input}};
    options.alignFirst = true;
    options.workFolder = disk.path();
    RecordingReporter reporter;
    EXPECT_EQ(ComparePairFiles(options, reporter), Cmp2SeqOutcome::Completed);
    EXPECT_NE(reporter.logText.find("Error: the alignment failed"), std::string::npos) << reporter.logText;
    EXPECT_EQ(reporter.logText.find("No. of mutations"), std::string::npos) << reporter.logText;
    EXPECT_EQ(ReadBytes(companion), ">seq1\r\nAC\r\n>seq2\r\nAC\r\n");
}

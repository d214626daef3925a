/*
 * Drives the align window's batch alignment with MUSCLE, MAFFT and PRANK in DNA, protein and codon
 * mode. The parameterised fixture writes inputs into a folder with shell-special characters,
 * points the work folder inside the program folder and presses Run. It then waits for a new
 * message box. The checks cover the unticked outputs appended to the file list, per-file log
 * lines, skipping already-aligned files on a second run, and a file the aligner refuses. They also
 * cover a read-only output folder, a missing aligner reported without a box, and a window deleted
 * mid-run, whose aligner process must vanish. Processes are counted by scanning /proc command
 * lines.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "batch/align/AlignWindow.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/SequenceSet.h"
#include "support/GuiTestSupport.h"
#include "support/NoFileOverride.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// Three inputs of three records each, one input per batch file; the records of the second input
// differ in length, so the aligner must place gaps.
const char* kDna[] = {
    ">gene one\nATGGCTAGCAAAGGAGAAGAACTTTTCACTGGAGTTGTCCCAATTCTTGTTGAATTAGATGGTGATGTTAATGGGCACAAATTTTCT\n"
    ">gene2\nATGGCTAGCAAAGGAGAAGAACTCTTCACTGGAGTTGTCCCAATTCTTGTTGAATTAGATGGCGATGTTAATGGGCACAAATTCTCT\n"
    ">gene3\nATGGCAAGCAAGGGAGAAGAACTTTTTACTGGAGTTGTCCCAATTCTTGTCGAATTAGATGGTGATGTTAATGGGCACAAGTTTTCT\n",
    ">a1\nATGAAACCCGGGTTTAAACCCGGGTTTAAACCCGGGTTTAAACCCGGG\n>a2\nATGAAACCCGGGTTTAAACCGGGTTTAAACCCGGGTTTAAACCCGGGA\n"
    ">a3\nATGAAACCCGGGTTAAACCCGGGTTTAAACCCGGTTTAAACCCGGG\n",
    ">x\nATGCGTACGTTAGCATCGATCGATCGGCTAGCTAGCTAGCATCG\n>y\nATGCGTACGTAGCATCGATCGATCGGCTAGCTAGCTAGCATCG\n>"
    "z\nATGCGTACGTTAGCATCGATCGTCGGCTAGCTAGCTAGCATCG\n",
};
// Protein inputs in the same shape as the DNA ones, for PRANK's protein mode.
const char* kProtein[] = {
    ">p1\nMASKGEELFTGVVPILVELDGDVNGHKF\n>p2\nMASKGEELFTGVVPILVELDGDVNGHKFS\n>p3\nMSKGEELFTGVVPILVELDGDVNGHKF\n",
    ">q1\nMKPGFKPGFKPGFKPG\n>q2\nMKPGFKPGKPGFKPG\n>q3\nMKPGFKPGFKPGFKPGA\n",
    ">r1\nMRTLASIDRLASIAS\n>r2\nMRTLASIDRLAIAS\n>r3\nMRTLSIDRLASIAS\n",
};
// Codon mode needs whole codons.
const char* kCodons[] = {
    ">c1\nATGAAACCCGGGTTTAAACCCGGGTTT\n>c2\nATGAAACCGGGGTTTAAACCCGGCTTT\n>c3\nATGAAACCCGGGTTCAAACCCTTT\n",
    ">d1\nATGGCTAGCAAAGGAGAAGAACTTTTC\n>d2\nATGGCAAGCAAAGGAGAAGAACTC\n>d3\nATGGCTAGCAAGGGAGAAGAACTTTTC\n",
    ">e1\nATGCCCAAATTTGGGCCCAAA\n>e2\nATGCCCAAATTTGGGCCGAAA\n>e3\nATGCCCTTTGGGCCCAAA\n",
};

// A case names its test and printout, gives the object name of the aligner's radio button, holds
// three input texts, and gives the suffix that turns "inN" into the output path.
struct AlignerCase {
    const char* name;
    const char* radio;
    const char** inputs;
    const char* suffix;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const AlignerCase& c, std::ostream* out) { *out << c.name; }

// Everything lives under a folder whose name no shell would take as it is.
class AlignWindowTools : public ::testing::TestWithParam<AlignerCase> {
protected:
    void SetUp() override {
        data = program.path() + "/my data 'quoted' $HOME";
        std::filesystem::create_directories(data);
        // Every test expects this folder to be empty again after the run.
        g_TempFolder = program.path() + "/tmp/";
        std::filesystem::create_directories(g_TempFolder);
        g_AlignMode = 9;
    }
    std::string writeInput(const std::string& name, const char* text) {
        const std::string path = data + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    bool runAndWait(AlignWindow& window) {
        // Counting the boxes before Run makes a second run wait for a new box instead of returning
        // on the first run's box.
        const auto before = dialogs->messages.size();
        Unit<QPushButton>(&window, "按钮_align_run1")->click();
        // Returns false if no new box appears within three minutes.
        return WaitUntil([&] { return dialogs->messages.size() > before; }, std::chrono::minutes(3));
    }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    std::string data;
};
}  // namespace

TEST_P(AlignWindowTools, AlignsABatchAndSkipsItOnTheSecondRun) {
    const AlignerCase& c = GetParam();
    AlignWindow window(nullptr);
    std::vector<std::string> inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(writeInput("in" + std::to_string(i) + ".fas", c.inputs[i]));
        window.appendFile(Q(inputs.back()), true);
    }
    Unit<QRadioButton>(&window, c.radio)->click();
    ASSERT_TRUE(runAndWait(window));
    EXPECT_EQ(dialogs->messages.last().text, "Alignment completed!");
    EXPECT_EQ(dialogs->messages.last().title, "Info:");
    EXPECT_EQ(window.status(), "Info: Alignment completed!");

    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    // Three inputs plus three outputs appended after them; on failure the process log is printed.
    ASSERT_EQ(list->count(), 6) << Unit<QPlainTextEdit>(&window, "编辑框AlignProcess")->toPlainText().toStdString();
    for (int i = 0; i < 3; ++i) {
        const std::string output = data + "/in" + std::to_string(i) + c.suffix;
        EXPECT_EQ(list->item(3 + i)->text(), Q(output));
        // Outputs are listed unticked, so a later run over the ticked files does not align them
        // again.
        EXPECT_EQ(list->item(3 + i)->checkState(), Qt::Unchecked);
        SequenceSet aligned;
        ASSERT_TRUE(aligned.LoadFasta(output)) << output;
        EXPECT_EQ(aligned.Count(), 3);
    }
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框AlignProcess")->toPlainText();
    EXPECT_EQ(log.count("    Aligned!"), 3);
    EXPECT_TRUE(log.contains("All Finished!"));

    // The outputs now exist, so each file is logged as aligned before and no row is added.
    ASSERT_TRUE(runAndWait(window));
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框AlignProcess")->toPlainText().count("    Aligned before!"), 3);
    EXPECT_EQ(list->count(), 6);
    // The aligners ran in private folders of the work folder, and those are gone.
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));
}

// All three DNA aligners share the DNA inputs; the last argument names each instantiated test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    EachAligner, AlignWindowTools,
    ::testing::Values(AlignerCase{"Muscle", "单选框align_muscle", kDna, ".muscle.fasta"},
                      AlignerCase{"Mafft", "单选框align_mafft", kDna, ".mafft.fasta"},
                      AlignerCase{"PrankDna", "单选框align_prank_dna", kDna, ".prank.best.fasta"},
                      AlignerCase{"PrankProtein", "单选框align_prank_aa", kProtein, ".prank.best.fasta"},
                      AlignerCase{"PrankCodon", "单选框align_prank_codon", kCodons, ".prank.best.fasta"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlignWindowTools, FileMafftCannotAlignIsReportedAndLeavesNoOutput) {
    AlignWindow window(nullptr);
    // Text that is not FASTA makes MAFFT fail on that file alone, while the good file in the same
    // batch is still aligned.
    const std::string bad = writeInput("notes.fas", "this is not a FASTA file\n");
    const std::string good = writeInput("good.fas", kDna[0]);
    window.appendFile(Q(bad), true);
    window.appendFile(Q(good), true);
    Unit<QRadioButton>(&window, "单选框align_mafft")->click();
    ASSERT_TRUE(runAndWait(window));
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框AlignProcess")->toPlainText();
    EXPECT_TRUE(log.contains("notes.fas    Failed!")) << log.toStdString();
    EXPECT_TRUE(log.contains("good.fas    Aligned!")) << log.toStdString();
    EXPECT_FALSE(std::filesystem::exists(data + "/notes.mafft.fasta"));
    // The two inputs and the good file's output only.
    EXPECT_EQ(Unit<QListWidget>(&window, "选择列表框1")->count(), 3);
}

// Every output refused (a read-only folder): the aligner ran, yet no file worked, and neither the box
// nor the status line says the alignment completed.
TEST_F(AlignWindowTools, EveryOutputRefusedEndsWithoutWordsOfSuccess) {
    AlignWindow window(nullptr);
    for (int i = 0; i < 3; ++i) window.appendFile(Q(writeInput("in" + std::to_string(i) + ".fas", kDna[i])), true);
    Unit<QRadioButton>(&window, "单选框align_muscle")->click();
    // Owner read and execute without write means no output can be created in the data folder.
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool ended = false;
    {
        ScopedNoFileOverride asAnyUser;  // the run's thread starts within
        ended = runAndWait(window);
    }
    // Write permission is restored before the ASSERT, so a timeout does not leave the folder
    // read-only.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    ASSERT_TRUE(ended);
    EXPECT_EQ(dialogs->messages.last().text, "Alignment failed for 3 of 3 files: see the log.");
    EXPECT_EQ(dialogs->messages.last().title, "Error:");
    EXPECT_EQ(window.status(), "Error: Alignment failed for 3 of 3 files: see the log.");
    // No output was listed, so the list holds only the three inputs.
    EXPECT_EQ(Unit<QListWidget>(&window, "选择列表框1")->count(), 3);
}

TEST_F(AlignWindowTools, MissingAlignerIsReportedBeforeAnythingStarts) {
    std::filesystem::remove(program.file("tools"));
    AlignWindow window(nullptr);
    window.appendFile(Q(writeInput("a.fas", kDna[0])), true);
    auto* log = Unit<QPlainTextEdit>(&window, "编辑框AlignProcess");
    struct Case {
        const char* radio;
        std::string missing;
    };
    // If a value is missing, the fallback "runs" makes the expected status unmatchable, so the
    // case fails instead of passing vacuously.
    const Case cases[] = {{"单选框align_muscle", MissingAligner(Aligner::Muscle).value_or("runs")},
                          {"单选框align_mafft", MissingAligner(Aligner::Mafft).value_or("runs")},
                          {"单选框align_prank_codon", MissingAligner(Aligner::Prank).value_or("runs")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Unit<QRadioButton>(&window, c.radio)->click();
        Unit<QPushButton>(&window, "按钮_align_run1")->click();
        EXPECT_EQ(window.status(), Q("Error: " + c.missing));
        // Once per Run pressed, as one error line of the log.
        EXPECT_EQ(log->toPlainText().count(Q(": Error: " + c.missing + "\n")), 1) << log->toPlainText().toStdString();
        EXPECT_TRUE(Unit<QPushButton>(&window, "按钮_align_run1")->isEnabled());
    }
    // A missing aligner is reported only in the status line and the log, never in a box.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

namespace {
// Processes whose command line mentions the text.
int ProcessesMentioning(const std::string& text) {
    int count = 0;
    // Each process is a directory in /proc. Other entries have no cmdline, so they read as empty
    // and are never counted, and so are processes that end during the scan.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        // The arguments are separated by NUL bytes, and a substring search spans them.
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}
}  // namespace

TEST_F(AlignWindowTools, ClosingTheWindowMidRunKillsTheAligner) {
    // Enough sequences to keep PRANK busy for a long while.
    std::string big;
    // A fixed seed with a linear congruential step gives the same 60 records of 900 bases on every
    // run; bits 16 and 17 choose the base.
    unsigned seed = 7;
    for (int r = 0; r < 60; ++r) {
        big += ">s" + std::to_string(r) + "\n";
        for (int i = 0; i < 900; ++i) {
            seed = seed * 1103515245 + 12345;
            big += "ACGT"[(seed >> 16) & 3];
        }
        big += "\n";
    }
    const std::string input = writeInput("slow.fas", big.c_str());
    // The whole path names this test's own aligner: other test runs on the machine may align a "slow.fas" too.
    auto* window = new AlignWindow(nullptr);
    window->appendFile(Q(input), true);
    Unit<QRadioButton>(window, "单选框align_prank_dna")->click();
    Unit<QPushButton>(window, "按钮_align_run1")->click();
    // The aligner counts as started once a process with the input's full path in its command line
    // exists, waited for up to 20 seconds.
    ASSERT_TRUE(WaitUntil([&] { return ProcessesMentioning(input) > 0; }, std::chrono::seconds(20)));

    QElapsedTimer timer;
    timer.start();
    delete window;
    // Deleting the window must not wait for the run: it has to return within a second.
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    // After the released worker has ended, no process naming the input may remain.
    EXPECT_EQ(ProcessesMentioning(input), 0);
    EXPECT_FALSE(std::filesystem::exists(data + "/slow.prank.best.fas"));
    // A window closed mid-run shows no box.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

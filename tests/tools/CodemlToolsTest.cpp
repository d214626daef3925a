#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "analysis/codeml/CodemlResults.h"
#include "analysis/codeml/CodemlRun.h"
#include "model/basics/CancelToken.h"
#include "model/desktop/ProgramFolder.h"
#include "model/runs/ProcessRunner.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Five species, 30 codons: codeml's null and alternative runs take a second or two each.
const char* kAlignment =
    ">human\nATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGGTTTAAACCCGGGTTTTCT\n"
    ">chimp\nATGAAACCAGGGTTTAAACCCGGGTTCTCTATGAAGCCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGCTTTAAACCCGGGTTTTCT\n"
    ">macaca\nATGAAGCCCGGGTTTAAACCCGGATTTTCTATGAAACCCGGGTTTAAACCTGGGTTTTCTATGCAACCCGGGTTTAAACCCGAGTTTTCT\n"
    ">mouse\nATGAAGCCAGGATTTAAACCTGGATTCTCAATGAAACCGGGGTTTCAACCTGGGTTTTCTATGCAACCCGGGTATAAACCCGAGTTTTCA\n"
    ">rat\nATGAAGCCAGGATTTAAACCTGGATTCTCAATGAAGCCGGGGTTTCAACCTGGCTTTTCTATGCAACCCGGGTATAAACCCGAGTTCTCA\n";
const char* kTree = "# human is the foreground branch\r\n((human #1,chimp),macaca,(mouse,rat));\r\n";

class CancelWhenCodemlStarts : public TokenReporter {
public:
    void log(std::string text) override {
        if (text.find("paml version") != std::string::npos) token.cancel();  // codeml has started
        TokenReporter::log(std::move(text));
    }
};

// The work folder and the inputs lie under paths with blanks, which codeml cannot read in a
// control file: the runs must not depend on them.
class CodemlTools : public ::testing::Test {
protected:
    void SetUp() override {
        options.items = {{0, temp.write("my data/gene one.fas", kAlignment)}};
        options.treeText = kTree;
        options.tempFolder = temp.file("work folder") + "/";
        options.outputPath = temp.file("work folder/result table.out");
        options.program = std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools/paml/bin/codeml";
        work = temp.file("work folder/paml_out/");
    }

    std::string NullLnL() const { return CodemlResultReader(work + "gene one.1.mlc").LogLikelihood(); }

    TempFolder temp;
    CodemlBatchOptions options;
    std::string work;
};

}  // namespace

TEST_F(CodemlTools, NullAndAlternativeRunsGiveTheLikelihoodRatioTable) {
    RecordingReporter reporter;
    const CodemlBatchResult result = RunCodemlBatch(options, reporter);
    ASSERT_TRUE(result.tableWritten) << reporter.logText;
    EXPECT_EQ(result.failedRuns, 0) << reporter.logText;

    const CodemlResultReader null(work + "gene one.1.mlc"), alternative(work + "gene one.2.mlc");
    ASSERT_NE(null.LogLikelihood(), "");
    ASSERT_NE(alternative.LogLikelihood(), "");
    EXPECT_EQ(ReadBytes(options.outputPath),
              LikelihoodRatioHeader() + LikelihoodRatioRow("gene one.fas", null, alternative));
    // The alternative model frees omega on the foreground: it fits at least as well as the null.
    EXPECT_GE(std::stod(alternative.LogLikelihood()) + 1e-4, std::stod(null.LogLikelihood()));
    for (const char* file : {"gene one.paml", "gene one.1.ctl", "gene one.2.ctl", "gene one.1.ok", "gene one.2.ok"})
        EXPECT_TRUE(fs::exists(work + file)) << file;
    EXPECT_NE(ReadBytes(work + "gene one.2.ctl").find("fix_omega = 0\r\nomega = 1\r\n"), std::string::npos);
    // codeml's side files stay in the run's own folder, which is gone.
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_EQ(entry.path().filename().string().rfind("gene one.", 0), 0u) << entry.path();
    EXPECT_EQ(ReadBytes(options.tempFolder + "_2codeml.tre"), "((human#1,chimp),macaca,(mouse,rat));\r\n");
    EXPECT_NE(reporter.logText.find("lnL"), std::string::npos);  // codeml's console, as it came

    // A later batch with nothing changed keeps both results; a changed tree runs both again.
    RecordingReporter again;
    fs::remove(options.outputPath);
    const CodemlBatchResult second = RunCodemlBatch(options, again);
    EXPECT_TRUE(second.tableWritten && second.failedRuns == 0) << again.logText;
    EXPECT_NE(again.logText.find("Null model: done before"), std::string::npos);
    EXPECT_NE(again.logText.find("Alternative model: done before"), std::string::npos);
    EXPECT_EQ(again.logText.find("paml version"), std::string::npos) << again.logText;
    EXPECT_TRUE(fs::exists(options.outputPath));

    options.treeText = "((human,chimp) #1,macaca,(mouse,rat));";
    RecordingReporter changed;
    const CodemlBatchResult third = RunCodemlBatch(options, changed);
    EXPECT_TRUE(third.tableWritten && third.failedRuns == 0) << changed.logText;
    EXPECT_EQ(changed.logText.find("done before"), std::string::npos);
    EXPECT_NE(ReadBytes(work + "gene one.1.ok").find("tree "), std::string::npos);
}

// codeml prints the dN, dS and omega trees for the free-ratio model ("1:b"), not for one omega.
TEST_F(CodemlTools, SingleRunTableHoldsTheTrees) {
    options.settings.model = 1;
    options.settings.nsSites = "0";
    RecordingReporter reporter;
    ASSERT_TRUE(RunCodemlBatch(options, reporter).tableWritten) << reporter.logText;
    const std::string table = ReadBytes(options.outputPath);
    const CodemlResultReader run(work + "gene one.0.mlc");
    EXPECT_EQ(table, SingleRunHeader() + SingleRunRow("gene one.fas", run));
    EXPECT_NE(run.DsTree().find("human: "), std::string::npos);
    EXPECT_NE(run.DnTree().find("rat: "), std::string::npos);
    EXPECT_NE(run.OmegaTree().find("mouse: "), std::string::npos);
    EXPECT_NE(ReadBytes(work + "gene one.0.ctl").find("fix_omega = 0\r\nomega = 0.5\r\n"), std::string::npos);
}

// codeml exits 0 when it fails: a tree naming a species that is not in the alignment gives no
// likelihood, so no marker, and the next batch tries again. The file counts as failed, and with no
// result there is no table to write: an older one stays.
TEST_F(CodemlTools, RunWithoutLikelihoodCountsAsFailed) {
    options.treeText = "((human #1,chimp),macaca,(mouse,hamster));";
    TempFolder::WriteFile(options.outputPath, "an older table\r\n");
    RecordingReporter reporter;
    const CodemlBatchResult result = RunCodemlBatch(options, reporter);
    EXPECT_EQ(result.failedRuns, 2) << reporter.logText;
    EXPECT_EQ(reporter.tallied.failedCount(), 1u);
    EXPECT_FALSE(fs::exists(work + "gene one.1.ok"));
    EXPECT_FALSE(fs::exists(work + "gene one.1.mlc"));
    EXPECT_NE(reporter.logText.find("Error: " + options.items[0].path + " Null model: codeml gave no log-likelihood"),
              std::string::npos);
    EXPECT_FALSE(result.tableWritten);
    EXPECT_EQ(ReadBytes(options.outputPath), "an older table\r\n");
}

// codeml says why it stopped on standard error, before the standard output it had buffered reaches
// the pipe: the reason logged is its error line, not the last line it printed.
TEST_F(CodemlTools, FailedRunGivesCodemlsErrorLineAsItsReason) {
    options.treeText = "((human #1,chimp),(macaca,(mouse,rat)),(dog,cat));";
    RecordingReporter reporter;
    EXPECT_EQ(RunCodemlBatch(options, reporter).failedRuns, 2) << reporter.logText;
    EXPECT_EQ(Occurrences(reporter.logText, ": Error: " + options.items[0].path +
                                                " Null model: codeml gave no log-likelihood: Error: check #seqs and "
                                                "tree: perhaps too many '('?. (exit status 255)\r\n"),
              1)
        << reporter.logText;
}

// Two inputs of the same file name share their work files; each row still holds its own values.
TEST_F(CodemlTools, SameFileNameInTwoFoldersGetsOwnRows) {
    std::string other = kAlignment;
    other.replace(other.find("ATGAAACCCGGGTTTAAACCCGGGTTTTCTATG"), 9, "ATGCGACCT");
    options.items.push_back({1, temp.write("other/gene one.fas", other)});
    RecordingReporter reporter;
    ASSERT_TRUE(RunCodemlBatch(options, reporter).tableWritten);
    const std::string table = ReadBytes(options.outputPath);
    const size_t first = table.find("\r\n") + 2, second = table.find("\r\n", first) + 2;
    const std::string row1 = table.substr(first, second - first), row2 = table.substr(second);
    EXPECT_EQ(row1.substr(0, 13), "gene one.fas\t");
    EXPECT_EQ(row2.substr(0, 13), "gene one.fas\t");
    EXPECT_NE(row1, row2);
    EXPECT_EQ(row2, LikelihoodRatioRow("gene one.fas", CodemlResultReader(work + "gene one.1.mlc"),
                                       CodemlResultReader(work + "gene one.2.mlc")));
    // The log shows each run's start line followed by its own codeml output, run after run.
    size_t at = 0;
    for (int run = 0; run < 4; ++run) {
        const std::string start =
            "gene one.paml" + std::string(run % 2 ? " Alternative model" : " Null model") + "\r\n";
        at = reporter.logText.find(start, at);
        ASSERT_NE(at, std::string::npos) << run << reporter.logText;
        const size_t output = reporter.logText.find("Time used", at);
        ASSERT_NE(output, std::string::npos) << run;
        EXPECT_LT(output, reporter.logText.find("gene one.paml", at + start.size())) << run;
        at = output;
    }
}

TEST_F(CodemlTools, CancelKillsCodemlAndWritesNoTable) {
    CancelWhenCodemlStarts reporter;
    const CodemlBatchResult result = RunCodemlBatch(options, reporter);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(reporter.logText.find("Time used"), std::string::npos);  // killed, not waited for
    EXPECT_FALSE(fs::exists(options.outputPath));
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "gene one.paml" || name == "gene one.1.ctl") << name;  // no result, marker or run folder
    }
}

namespace {
// The same genes as kAlignment under other names, a few codons changed, and their tree: a table
// made from this file names its species, never those of kAlignment.
std::string OtherAlignment() {
    std::string text = kAlignment;
    for (const std::size_t at : {60u, 150u, 240u}) text[at] = text[at] == 'A' ? 'G' : 'A';  // inside residues
    for (const auto& [from, to] : {std::pair{">human", ">Homo"}, {">chimp", ">Pan"}, {">macaca", ">Macaca"},
                                   {">mouse", ">Mus"}, {">rat", ">Rattus"}})
        text.replace(text.find(from), std::string(from).size(), to);
    return text;
}
const char* kOtherTree = "((Homo #1,Pan),Macaca,(Mus,Rattus));";

constexpr int kInstanceRounds = 3;

// One run per file (free ratios: the table holds its trees) with few other parameters: codeml ends
// quickly.
CodemlBatchOptions QuickBatch(const std::string& input, const std::string& tree, const std::string& work,
                              const std::string& table) {
    CodemlBatchOptions options;
    options.items = {{0, input}};
    options.treeText = tree;
    options.tempFolder = work;
    options.outputPath = table;
    options.program = std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools/paml/bin/codeml";
    options.settings.model = 1;
    options.settings.nsSites = "0";
    options.settings.codonFreq = 0;
    options.settings.fixKappa = 1;
    return options;
}
}  // namespace

// What the test below starts this test program again for: the CODEML batch of one file, as another
// instance of the program would run it, kInstanceRounds times once the start file is there. Its
// working folder holds "instance", the lines: input, tree, work folder, table, start file; each
// round's table goes to <table>.<round>.
TEST(CodemlInstanceHelper, DISABLED_RunsBatchesOfOneFile) {
    if (!std::getenv("CORVIDANE_CODEML_TEST_INSTANCE")) GTEST_SKIP() << "started only by CodemlInstances";
    std::ifstream instance("instance");
    std::string input, tree, work, table, start;
    ASSERT_TRUE(std::getline(instance, input) && std::getline(instance, tree) && std::getline(instance, work) &&
                std::getline(instance, table) && std::getline(instance, start));
    std::ofstream("ready") << "ready";
    for (int wait = 0; wait < 12000 && !fs::exists(start); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int round = 0; round < kInstanceRounds; ++round) {
        const CodemlBatchOptions options = QuickBatch(input, tree, work, table + "." + std::to_string(round));
        RecordingReporter reporter;
        EXPECT_TRUE(RunCodemlBatch(options, reporter).tableWritten) << reporter.logText;
    }
}

// Two instances of the program on one work folder run CODEML at the same time, on two different
// files that share a file name: each instance's tables hold its own file's results (its species'
// trees), never the other's or a mix.
TEST(CodemlInstances, TwoInstancesOnOneWorkFolderKeepTheirOwnResults) {
    TempFolder temp;
    const std::string inputs[] = {temp.write("a/gene.fas", kAlignment), temp.write("b/gene.fas", OtherAlignment())};
    const std::string trees[] = {"((human #1,chimp),macaca,(mouse,rat));", kOtherTree};
    const std::string work = temp.file("shared work") + "/";
    const std::string start = temp.file("start");
    ASSERT_EQ(::setenv("CORVIDANE_CODEML_TEST_INSTANCE", "1", 1), 0);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool platformSet = platform != nullptr;
    ASSERT_EQ(::setenv("QT_QPA_PLATFORM", "offscreen", 1), 0);
    std::thread instances[2];
    ProcessResult ends[2];
    for (int i = 0; i < 2; ++i) {
        const std::string folder = temp.file("instance" + std::to_string(i));
        temp.write("instance" + std::to_string(i) + "/instance", inputs[i] + "\n" + trees[i] + "\n" + work + "\n" +
                                                                     temp.file("table" + std::to_string(i)) + "\n" +
                                                                     start + "\n");
        ProcessRequest request;
        request.program = fs::read_symlink("/proc/self/exe").string();
        request.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=CodemlInstanceHelper.*"};
        request.workingFolder = folder;
        instances[i] = std::thread([request, &end = ends[i]] { end = RunProcess(request); });
    }
    // Both have read the environment and wait for the start.
    for (int wait = 0; wait < 6000; ++wait) {
        if (fs::exists(temp.file("instance0/ready")) && fs::exists(temp.file("instance1/ready"))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::unsetenv("CORVIDANE_CODEML_TEST_INSTANCE");
    if (!platformSet) ::unsetenv("QT_QPA_PLATFORM");
    temp.write("start", "go");
    for (std::thread& instance : instances) instance.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ends[i].succeeded()) << "instance " << i;
        for (int round = 0; round < kInstanceRounds; ++round) {
            const std::string table = ReadBytes(temp.file("table" + std::to_string(i) + "." + std::to_string(round)));
            SCOPED_TRACE("instance " + std::to_string(i) + ", round " + std::to_string(round) + ":\n" + table);
            EXPECT_EQ(table.find(i == 0 ? "Homo: " : "human: "), std::string::npos) << "the other file's results";
            EXPECT_EQ(Occurrences(table, i == 0 ? "human: " : "Homo: "), 3) << "its own results are not all there";
        }
    }
}

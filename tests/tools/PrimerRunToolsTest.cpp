#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "analysis/primer/PrimerRun.h"
#include "model/runs/ProcessRunner.h"
#include "support/GuiTestSupport.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"

namespace {
std::string DataFile(const char* name) {
    // __FILE__ may be relative to the build folder (ccache's base_dir), so the source folder is named.
    return std::string(CORVIDANE_SOURCE_DIR) + "/tests/data/" + name;
}

// The captured record's template: its SEQUENCE_TEMPLATE line.
std::string FixtureTemplate() {
    const std::string input = ReadBytes(DataFile("primer3-input.txt"));
    const size_t start = input.find("SEQUENCE_TEMPLATE=") + 18;
    return input.substr(start, input.find('\r', start) - start);
}

struct PrimerRunTools : ::testing::Test {
    TestProgramFolder program;
    std::string work = program.path() + "/work dir 'q' $x;/";
    std::vector<PrimerTemplateResult> results;
    RecordingReporter reporter;

    PrimerRunTools() { std::filesystem::create_directories(work); }
    PrimerRunOptions Options(std::string input) {
        return {std::move(input), "2026-01-02-03-04-05", Primer3SettingsPath(work), {}, work};
    }
    bool Run(const PrimerRunOptions& options) {
        return DesignPrimers(options, reporter,
                             [&](PrimerTemplateResult result) { results.push_back(std::move(result)); })
            .ran;
    }
};
}  // namespace

// The unit tests parse a captured answer; this keeps the capture true to the installed primer3_core
// and to the records this program writes.
TEST_F(PrimerRunTools, CapturedOutputMatchesTheInstalledPrimer3) {
    PrimerSettingsBoxes boxes;
    boxes.pairCount = "3";
    EXPECT_EQ(Primer3InputRecord({"gene one", FixtureTemplate()}, Primer3SettingsText(boxes)),
              ReadBytes(DataFile("primer3-input.txt")));
    ProcessRequest request{
        Primer3Program(), {}, program.path(), DataFile("primer3-input.txt"), program.file("out.txt")};
    ASSERT_TRUE(RunProcess(request).succeeded());
    EXPECT_EQ(PrimerPairRows(ReadPrimer3Values(ReadBytes(program.file("out.txt")))),
              PrimerPairRows(ReadPrimer3Values(ReadBytes(DataFile("primer3-output.txt")))));
}

TEST_F(PrimerRunTools, EachTemplateGetsItsPairsOrItsOwnFailure) {
    ASSERT_TRUE(Run(Options(">good\r\n" + FixtureTemplate() + "\r\n>short one\r\nACGTACGT\r\n>good again\n" +
                            FixtureTemplate() + "\n>empty\n---\n")));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3].error, "no sequence");
    EXPECT_EQ(results[0].name, "good");
    EXPECT_EQ(results[0].error, "");
    ASSERT_EQ(results[0].pairs.size(), 5u);  // the default "5 pairs" box reaches primer3_core
    EXPECT_EQ(results[0].pairs[4][0], "4");
    EXPECT_EQ(results[0].pairs[0][3], "(33)20");
    EXPECT_EQ(results[1].name, "short one");
    EXPECT_EQ(results[1].error, "TARGET beyond end of sequence");
    EXPECT_TRUE(results[1].pairs.empty());
    // A failure in between leaves nothing behind for the next template.
    EXPECT_EQ(results[2].error, "");
    EXPECT_EQ(results[2].pairs, results[0].pairs);
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"Info: current seq = good", "Info: current seq = short one",
                                        "Info: current seq = good again", "Info: current seq = empty",
                                        "Info: Primer design completed!"}));
    // With no settings file yet, the boxes were written; the run's own files are gone.
    EXPECT_EQ(ReadBytes(Primer3SettingsPath(work)), Primer3SettingsText({}));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(work)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"_2Primer.ctl"});
}

TEST_F(PrimerRunTools, HandEditedSettingsAreUsedAsTheyStand) {
    // Edited by hand: two pairs wanted, the "=" line forgotten.
    TempFolder::WriteFile(Primer3SettingsPath(work),
                          "\r\nPRIMER_NUM_RETURN=2\r\nPRIMER_PRODUCT_SIZE_RANGE=200-400\r\n");
    ASSERT_TRUE(Run(Options(FixtureTemplate().substr(0, 350) + "\r\n" + FixtureTemplate().substr(350))));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "2026-01-02-03-04-05");  // a bare template is named by the run's time
    EXPECT_EQ(results[0].pairs.size(), 2u);
}

TEST_F(PrimerRunTools, BadSettingsFailEveryTemplateWithPrimer3sReason) {
    PrimerRunOptions options = Options(">a\n" + FixtureTemplate() + "\n>b\n" + FixtureTemplate() + "\n");
    TempFolder::WriteFile(options.settingsFile, "\r\nPRIMER_MIN_TM=x\r\n=\r\n");
    ASSERT_TRUE(Run(options));
    ASSERT_EQ(results.size(), 2u);
    for (const auto& result : results) EXPECT_EQ(result.error, "Illegal PRIMER_MIN_TM value: x") << result.name;
}

// A settings file that is there but cannot be read holds the user's hand edits: the run neither
// overwrites it with the boxes nor designs with settings the user did not choose.
TEST_F(PrimerRunTools, ASettingsFileThatCannotBeReadStopsTheRunAndStays) {
    PrimerRunOptions options = Options(">a\n" + FixtureTemplate() + "\n");
    const std::string edited = "\r\nPRIMER_NUM_RETURN=2\r\n=\r\n";
    TempFolder::WriteFile(options.settingsFile, edited);
    ASSERT_EQ(::chmod(options.settingsFile.c_str(), 0200), 0);
    bool ran = true;
    {
        ScopedNoFileOverride asAnyUser;
        ran = Run(options);
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Error: cannot read " + options.settingsFile});
    EXPECT_EQ(ReadBytes(options.settingsFile), edited);
}

TEST_F(PrimerRunTools, NothingRunsWithoutPrimer3) {
    std::filesystem::remove(program.file("tools"));
    EXPECT_FALSE(Run(Options(">a\nACGT\n")));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Error: " + MissingPrimer3().value_or("runs")});
}

TEST_F(PrimerRunTools, CancelEndsTheRunWithoutCompletion) {
    reporter.cancelAfterChecks = 2;  // cancelled once the first template has been answered
    ASSERT_TRUE(Run(Options(">a\n" + FixtureTemplate() + "\n>b\n" + FixtureTemplate() + "\n")));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Info: current seq = a"});
}

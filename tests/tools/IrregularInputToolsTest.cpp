#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/ChangingInput.h"
#include "support/GuiTestSupport.h"
#include "support/IrregularInputs.h"
#include "support/ToolRuns.h"

// The runs that hand files to an external program refuse a FIFO, a link to /dev/zero and a folder
// named like FASTA files with one failure line each, hand none of them to the program and end by
// themselves; the good file still gets its result.
TEST(IrregularInputTools, RunsOfTheExternalProgramsRefuseEachAndEnd) {
    TestProgramFolder program;
    const std::string work = program.path() + "/work/";
    std::filesystem::create_directories(work);
    const std::string good = program.write("data/good.fas", kToolRunsAlignment);
    const IrregularInputs odd(program.path() + "/data");
    ASSERT_TRUE(odd.ok);
    const BatchItems items{{0, odd.fifo}, {1, good}, {2, odd.zero}, {3, odd.directory}};
    // What the good file still gives, where the run writes a file of its own for it.
    const std::map<std::string, std::string> goodOutputs{
        {"Align", program.path() + "/data/good.muscle.fasta"},
        {"Codeml", work + "table.out"},
    };
    for (const ToolRun& c : ToolRuns(items, work)) {
        SCOPED_TRACE(c.run);
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, std::chrono::seconds(60), &odd), RunEnding::ByItself);
        for (const std::string& path : odd.paths())
            EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << path << "\n" << reporter.logText;
        EXPECT_EQ(NotRegularLines(reporter.logText, good), 0);
        if (const auto output = goodOutputs.find(c.run); output != goodOutputs.end()) {
            EXPECT_TRUE(std::filesystem::exists(output->second)) << reporter.logText;
        }
    }
}

// A ticked alignment that another program writes while the run reads it (it grows by a record after
// the first block of every reading): the runs that read it themselves before they hand anything to
// their program fail it with "changed while it was read" and count it; the good file still works.
// (The aligners and the format conversion hand the file itself to their program, which reads it.)
TEST(IrregularInputTools, RunsThatReadTheFileFailOneThatChangesWhileItIsRead) {
    TestProgramFolder program;
    const std::string work = program.path() + "/work/";
    std::filesystem::create_directories(work);
    const std::string good = program.write("data/good.fas", kToolRunsAlignment);
    const std::string changing = program.write("data/changing.fas", kToolRunsAlignment);
    const BatchItems items{{0, changing}, {1, good}};
    const ChangingInput whileRead(changing, ChangingInput::Change::Grows);
    for (const ToolRun& c : ToolRuns(items, work)) {
        if (c.run != std::string("NonHomolog") && c.run != std::string("Codeml")) continue;
        SCOPED_TRACE(c.run);
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, std::chrono::seconds(60)), RunEnding::ByItself);
        EXPECT_EQ(Occurrences(reporter.logText, ": Error: " + std::string(ChangedWhileReadReason) + " " + changing), 1)
            << reporter.logText;
        ASSERT_FALSE(reporter.tallied.empty()) << reporter.logText;
        EXPECT_EQ(reporter.tallied.files()[0], std::make_pair(changing, FileEnd::Failed));
        EXPECT_EQ(reporter.tallied.failedCount(), 1u) << reporter.logText;
        for (const std::string& output : reporter.outputs) EXPECT_EQ(output.find("changing."), std::string::npos);
    }
}

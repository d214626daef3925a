#include <gtest/gtest.h>

#include <filesystem>
#include <map>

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

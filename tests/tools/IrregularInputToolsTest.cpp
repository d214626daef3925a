#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/ChangingInput.h"
#include "support/GuiTestSupport.h"
#include "support/IrregularInputs.h"
#include "support/TempFolder.h"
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

// Where the runs of the external programs write for a good file (beside it, or the CODEML table in
// the work folder), names that hold no regular file of their own: a FIFO and a symbolic link to a
// file elsewhere (see OutputKind). Every run ends by itself; it refuses the FIFO with a failure line
// that names it, and it replaces the link itself with its output, leaving the file the link pointed
// at as it was.
TEST(IrregularInputTools, RunsOfTheExternalProgramsRefuseAFifoOutputAndReplaceALinkedOne) {
    const auto setUp = [](const TestProgramFolder& program) {
        std::filesystem::create_directories(program.path() + "/work");
        return BatchItems{{0, program.write("data/good.fas", kToolRunsAlignment)}};
    };
    // The outputs a run gives: files beside the input, and files (not folders) of the work folder.
    const auto outputsOf = [](const TestProgramFolder& program) {
        std::map<std::string, std::string> outputs;
        for (const auto& [name, bytes] : FilesBelow(program.path() + "/data"))
            if (name != "good.fas") outputs.emplace("data/" + name, bytes);
        for (const auto& [name, bytes] : FilesBelow(program.path() + "/work"))
            if (name.find('/') == std::string::npos) outputs.emplace("work/" + name, bytes);
        return outputs;
    };
    TestProgramFolder probe;
    const BatchItems probeItems = setUp(probe);
    const std::vector<ToolRun> probeRuns = ToolRuns(probeItems, probe.path() + "/work/");
    for (std::size_t r = 0; r < probeRuns.size(); ++r) {
        RecordingReporter first;
        probeRuns[r].go(first);
        const std::map<std::string, std::string> written = outputsOf(probe);
        for (const auto& [name, bytes] : written) std::filesystem::remove(probe.path() + "/" + name);
        if (written.empty()) continue;
        for (const OutputKind kind : {OutputKind::Fifo, OutputKind::LinkElsewhere}) {
            TestProgramFolder program;
            TempFolder elsewhere;
            const BatchItems items = setUp(program);
            const ToolRun run = ToolRuns(items, program.path() + "/work/")[r];
            SCOPED_TRACE(std::string(run.run) + (kind == OutputKind::Fifo ? ": FIFO" : ": link"));
            std::vector<std::string> planted;
            for (const auto& [name, bytes] : written) planted.push_back(program.path() + "/" + name);
            ASSERT_TRUE(PlantOutputs(kind, planted, elsewhere.path()));
            TokenReporter reporter;
            EXPECT_EQ(RunWithDeadline(run.go, reporter, std::chrono::seconds(60), [&] { ReleaseFifoWriters(planted); }),
                      RunEnding::ByItself);
            if (kind == OutputKind::Fifo) {
                EXPECT_TRUE(FailureLineNamesOneOf(reporter.logText, planted)) << reporter.logText;
            }
            for (const auto& [name, bytes] : written) {
                const std::string path = program.path() + "/" + name;
                // Align skips a file whose output is there ("Aligned before!"): nothing is written.
                if (kind == OutputKind::LinkElsewhere && std::filesystem::is_symlink(path) &&
                    reporter.logText.find("Aligned before!") != std::string::npos)
                    continue;
                // A table of codeml's results may differ in its last digits from run to run.
                const std::string expected =
                    name.starts_with("work/") && kind == OutputKind::LinkElsewhere ? ReadBytes(path) : bytes;
                EXPECT_EQ(CheckPlantedOutput(kind, path, expected), "") << reporter.logText;
            }
            for (const auto& [name, bytes] : FilesBelow(elsewhere.path())) EXPECT_EQ(bytes, "another's file") << name;
        }
    }
}

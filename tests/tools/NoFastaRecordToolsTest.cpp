#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "model/runs/RunTally.h"
#include "support/GuiTestSupport.h"
#include "support/OlderOutputs.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "support/ToolRuns.h"

using namespace std::string_literals;

// The runs that hand files to an external program say which ticked files hold no FASTA record, once
// each, and go on to the next file (the program is run on them, or not, as before). A binary file is
// refused as binary data, once, and never handed to the program.
TEST(NoFastaRecordTools, RunsOfTheExternalProgramsLogEveryFileWithoutRecordOnce) {
    TestProgramFolder program;
    const std::string work = program.path() + "/work/";
    std::filesystem::create_directories(work);
    const std::string empty = program.write("data/empty.fas", "");
    const std::string text = program.write("data/notes.txt", "primers ordered on Monday\n");
    const std::string good = program.write("data/good.fas", kToolRunsAlignment);
    const std::string binary = program.write("data/image.fas", "\x89PNG\r\n\x1A\n\0\0\x01"s);
    const BatchItems items{{0, empty}, {1, text}, {2, good}, {3, binary}};
    for (const ToolRun& c : ToolRuns(items, work)) {
        RecordingReporter reporter;
        c.go(reporter);
        for (const std::string& path : {empty, text, good})
            EXPECT_EQ(NoRecordLines(reporter.logText, path), path == good ? 0 : 1) << c.run << ": " << path << "\n"
                                                                                   << reporter.logText;
        EXPECT_EQ(BinaryLines(reporter.logText, binary), 1) << c.run << "\n" << reporter.logText;
        EXPECT_EQ(NoRecordLines(reporter.logText, binary), 0) << c.run << "\n" << reporter.logText;
    }
}

// The runs of the external programs count their ticked files for the ending like every other run: of
// a file that is not there, an empty one and a good alignment, 2 of 3 did not work, the log names both
// and nothing empty is written or listed for them.
TEST(NoFastaRecordTools, EndingsCountTheFilesThatFailedOrGaveNothing) {
    TestProgramFolder program;
    const std::string work = program.path() + "/work/";
    std::filesystem::create_directories(work);
    const std::string missing = program.file("data/missing.fas");
    const std::string empty = program.write("data/empty.fas", "");
    const std::string good = program.write("data/good.fas", kToolRunsAlignment);
    const BatchItems items{{0, missing}, {1, empty}, {2, good}};
    for (const ToolRun& c : ToolRuns(items, work)) {
        SCOPED_TRACE(c.run);
        RecordingReporter reporter;
        c.go(reporter);
        EXPECT_EQ(ShortfallSentence(reporter.tallied, 3), "2 of 3 files failed: see the log.") << reporter.logText;
        // By name at least: some logs name files without their folder.
        EXPECT_NE(reporter.logText.find("missing.fas"), std::string::npos) << reporter.logText;
        EXPECT_NE(reporter.logText.find("empty.fas"), std::string::npos) << reporter.logText;
        for (const std::string& output : reporter.outputs) {
            EXPECT_EQ(output.find("/missing."), std::string::npos) << output;
            EXPECT_EQ(output.find("/empty."), std::string::npos) << output;
        }
        for (const auto& entry : std::filesystem::directory_iterator(program.file("data"))) {
            if (entry.path() == empty) continue;
            EXPECT_GT(entry.file_size(), 0u) << entry.path();
        }
    }
}

namespace {
// The runs of ToolRuns, and the Align run with MAFFT and PRANK too.
std::vector<ToolRun> ToolRunsOfEveryAligner(const BatchItems& items, const std::string& work) {
    std::vector<ToolRun> runs = ToolRuns(items, work);
    for (const auto& [name, aligner] :
         {std::pair{"AlignMafft", Aligner::Mafft}, std::pair{"AlignPrank", Aligner::Prank}})
        runs.push_back({name, [=](RunReporter& r) {
                            AlignFilesOptions options;
                            options.items = items;
                            options.aligner = aligner;
                            options.workFolder = work;
                            AlignFiles(options, r);
                        }});
    return runs;
}
}  // namespace

// An alignment of names without residues gives nothing in the runs of the external programs too: the
// file is counted, and what an earlier run made of a good file of that name stays byte for byte. (The
// Align run skips a file whose alignment is there already, so it runs without the older output.)
TEST(NoFastaRecordTools, AFileOfHeadersOnlyGivesNothingAndKeepsTheOlderOutputs) {
    const std::size_t runs = ToolRunsOfEveryAligner({}, "").size();
    for (std::size_t r = 0; r < runs; ++r) {
        TestProgramFolder program;
        const std::string work = program.path() + "/work/";
        std::filesystem::create_directories(work);
        const std::string data = program.file("data");
        const std::string path = program.write("data/nothing.fas", kToolRunsAlignment);
        const std::string other = program.write("data/good.fas", kToolRunsAlignment);
        RecordingReporter earlier;
        ToolRunsOfEveryAligner({{0, path}}, work)[r].go(earlier);
        const ToolRun run = ToolRunsOfEveryAligner({{0, path}, {1, other}}, work)[r];
        if (std::string(run.run).starts_with("Align"))
            for (const auto& [name, bytes] : FilesNamed(data, "nothing.", "nothing.fas"))
                std::filesystem::remove(data + "/" + name);
        const std::map<std::string, std::string> older = FilesNamed(data, "nothing.", "nothing.fas");

        program.write("data/nothing.fas", ">human\n>chimp\n>macaca\n>mouse\n");
        RecordingReporter reporter;
        run.go(reporter);
        SCOPED_TRACE(run.run);
        EXPECT_EQ(FilesNamed(data, "nothing.", "nothing.fas"), older) << reporter.logText;
        EXPECT_TRUE(Tallied(reporter.tallied, path)) << reporter.logText;
        EXPECT_FALSE(Tallied(reporter.tallied, other)) << reporter.logText;
        for (const std::string& output : reporter.outputs) EXPECT_EQ(output.find("/nothing."), std::string::npos);
    }
}

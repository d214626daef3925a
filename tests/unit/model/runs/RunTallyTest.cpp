#include <gtest/gtest.h>

#include "model/runs/RunTally.h"

// The texts an ending is made of: the program's own text stands alone when every file worked, and
// otherwise carries how many of the ticked files failed, gave nothing, or both.
TEST(RunTally, EndingTextsCountEachFileOnceAndNeverAboveTheTickedFiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, FileEnd>> named;
        std::size_t ticked;
        std::string sentence;
    };
    const Case cases[] = {
        {"all worked", {}, 20, ""},
        {"failures", {{"/a", FileEnd::Failed}, {"/b", FileEnd::Failed}}, 20, "2 of 20 files failed: see the log."},
        {"nothing given", {{"/a", FileEnd::GaveNothing}}, 1, "1 of 1 file gave no output: see the log."},
        {"both",
         {{"/a", FileEnd::Failed}, {"/b", FileEnd::GaveNothing}},
         3,
         "2 of 3 files failed or gave no output: see the log."},
        // A file named twice counts once; failing outweighs giving nothing.
        {"named twice",
         {{"/a", FileEnd::GaveNothing}, {"/a", FileEnd::Failed}, {"/a", FileEnd::GaveNothing}},
         2,
         "1 of 2 files failed: see the log."},
        // Paths beside the ticked files (an output) never push the count above them.
        {"more paths than files",
         {{"/a", FileEnd::Failed}, {"/a.out", FileEnd::Failed}},
         1,
         "1 of 1 file failed: see the log."},
        {"no ticked count", {{"/a", FileEnd::Failed}}, 0, "1 of 1 file failed: see the log."},
        // A file read short (its output written) is counted too, below the other two ways.
        {"read short", {{"/a", FileEnd::Partly}}, 4, "1 of 4 files did not fully work: see the log."},
        {"every way",
         {{"/a", FileEnd::Partly}, {"/b", FileEnd::GaveNothing}, {"/c", FileEnd::Failed}},
         3,
         "3 of 3 files failed, gave no output or did not fully work: see the log."},
        {"read short, then nothing given",
         {{"/a", FileEnd::Partly}, {"/a", FileEnd::GaveNothing}, {"/a", FileEnd::Partly}},
         2,
         "1 of 2 files gave no output: see the log."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTally tally;
        for (const auto& [path, end] : c.named) tally.add(path, end);
        EXPECT_EQ(ShortfallSentence(tally, c.ticked), c.sentence);
        EXPECT_EQ(EndingText("Translation completed!", tally, c.ticked),
                  c.sentence.empty() ? "Translation completed!" : "Translation completed! " + c.sentence);
    }
}

TEST(RunTally, TheLogListsTheFilesInTheOrderFirstNamed) {
    RunTally tally;
    tally.add("/b.fas", FileEnd::GaveNothing);
    tally.add("/a.fas", FileEnd::Failed);
    tally.add("/b.fas", FileEnd::Failed);
    EXPECT_EQ(EndingLogText(tally, 5, "2026-01-02-03-04-05"),
              "2026-01-02-03-04-05: 2 of 5 files failed:\r\n    failed: /b.fas\r\n    failed: /a.fas\r\n");
    EXPECT_EQ(EndingLogText(RunTally(), 5, "t"), "");
    EXPECT_EQ(EndingLogText(RunTally(), 0, "t"), "t: No file is ticked; nothing was written.\r\n");
    EXPECT_EQ(ShortfallSentence(tally, 4, {"template", "the list"}), "2 of 4 templates failed: see the list.");
    tally.add("/c.fas", FileEnd::Partly);
    EXPECT_EQ(EndingLogText(tally, 5, "t"),
              "t: 3 of 5 files failed or did not fully work:\r\n    failed: /b.fas\r\n"
              "    failed: /a.fas\r\n    did not fully work: /c.fas\r\n");
}

#include <gtest/gtest.h>

#include "model/runs/RunTally.h"

// The texts an ending is made of: the program's own text stands alone when every file worked; otherwise
// not a word of it is kept (it would claim a success), and the ending names the work and how many of the
// ticked files failed, gave nothing, or both, whether some of them worked or none. The status line says
// the same after what it is: an error when a file failed or gave nothing, a warning when each gave its
// output.
TEST(RunTally, EndingTextsCountEachFileOnceAndNeverAboveTheTickedFiles) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, FileEnd>> named;
        std::size_t ticked;
        std::string sentence;
        std::string ending;  // "" when all worked
        std::string title;
    };
    const Case cases[] = {
        {"all worked", {}, 20, "", "", ""},
        {"some failed",
         {{"/a", FileEnd::Failed}, {"/b", FileEnd::Failed}},
         20,
         "2 of 20 files failed: see the log.",
         "Translation failed for 2 of 20 files: see the log.",
         "Error:"},
        {"none worked",
         {{"/a", FileEnd::Failed}, {"/b", FileEnd::Failed}, {"/c", FileEnd::Failed}},
         3,
         "3 of 3 files failed: see the log.",
         "Translation failed for 3 of 3 files: see the log.",
         "Error:"},
        {"nothing given",
         {{"/a", FileEnd::GaveNothing}},
         1,
         "1 of 1 file gave no output: see the log.",
         "Translation gave no output for 1 of 1 file: see the log.",
         "Error:"},
        {"both",
         {{"/a", FileEnd::Failed}, {"/b", FileEnd::GaveNothing}},
         3,
         "2 of 3 files failed or gave no output: see the log.",
         "Translation failed or gave no output for 2 of 3 files: see the log.",
         "Error:"},
        // A file named twice counts once; failing outweighs giving nothing.
        {"named twice",
         {{"/a", FileEnd::GaveNothing}, {"/a", FileEnd::Failed}, {"/a", FileEnd::GaveNothing}},
         2,
         "1 of 2 files failed: see the log.",
         "Translation failed for 1 of 2 files: see the log.",
         "Error:"},
        // Paths beside the ticked files (an output) never push the count above them.
        {"more paths than files",
         {{"/a", FileEnd::Failed}, {"/a.out", FileEnd::Failed}},
         1,
         "1 of 1 file failed: see the log.",
         "Translation failed for 1 of 1 file: see the log.",
         "Error:"},
        {"no ticked count",
         {{"/a", FileEnd::Failed}},
         0,
         "1 of 1 file failed: see the log.",
         "Translation failed for 1 of 1 file: see the log.",
         "Error:"},
        // A file read short (its output written) is counted too, below the other two ways, and is no
        // success either.
        {"read short",
         {{"/a", FileEnd::Partly}},
         4,
         "1 of 4 files did not fully work: see the log.",
         "Translation did not fully work for 1 of 4 files: see the log.",
         "Warning:"},
        {"every way",
         {{"/a", FileEnd::Partly}, {"/b", FileEnd::GaveNothing}, {"/c", FileEnd::Failed}},
         3,
         "3 of 3 files failed, gave no output or did not fully work: see the log.",
         "Translation failed, gave no output or did not fully work for 3 of 3 files: see the log.",
         "Error:"},
        {"read short, then nothing given",
         {{"/a", FileEnd::Partly}, {"/a", FileEnd::GaveNothing}, {"/a", FileEnd::Partly}},
         2,
         "1 of 2 files gave no output: see the log.",
         "Translation gave no output for 1 of 2 files: see the log.",
         "Error:"},
    };
    const EndingTerms terms{.what = "Translation"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTally tally;
        for (const auto& [path, end] : c.named) tally.add(path, end);
        EXPECT_EQ(ShortfallSentence(tally, c.ticked, terms), c.sentence);
        EXPECT_EQ(EndingTitle(tally), c.title);
        const bool allWorked = c.ending.empty();
        EXPECT_EQ(EndingText("Translation completed!", tally, c.ticked, terms),
                  allWorked ? "Translation completed!" : c.ending);
        EXPECT_EQ(EndingStatusText("Info: Translation completed!", tally, c.ticked, terms),
                  allWorked ? "Info: Translation completed!" : c.title + " " + c.ending);
    }
    // A run without a name of its own says "The run"; with nothing ticked, nothing worked.
    RunTally failed;
    failed.add("/a", FileEnd::Failed);
    EXPECT_EQ(EndingText("Done!", failed, 2), "The run failed for 1 of 2 files: see the log.");
    EXPECT_EQ(EndingText("Done!", RunTally(), 0), "No file is ticked; nothing was written.");
    EXPECT_EQ(EndingStatusText("Info: Done!", RunTally(), 0), "No file is ticked; nothing was written.");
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
    EXPECT_EQ(ShortfallSentence(tally, 4, {.noun = "template", .details = "the list"}),
              "2 of 4 templates failed: see the list.");
    tally.add("/c.fas", FileEnd::Partly);
    EXPECT_EQ(EndingLogText(tally, 5, "t"),
              "t: 3 of 5 files failed or did not fully work:\r\n    failed: /b.fas\r\n"
              "    failed: /a.fas\r\n    did not fully work: /c.fas\r\n");
}

#include <gtest/gtest.h>

#include "batch/filter/FilterLists.h"
#include "support/TempFolder.h"

TEST(FilterLists, LinesAreCutAtCrLfAndTheTrailingPieceDoesNotCount) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\n", {""}},
        {"a\nb", {"a\nb"}},  // the boxes give CR LF; a bare LF stays inside its line
        {" a \r\n\r\n\r\n", {" a ", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListLines(c.text), c.lines) << c.text;
        EXPECT_EQ(ListCount(c.text), static_cast<int>(c.lines.size())) << c.text;
    }
}

TEST(FilterLists, ListFilesAreReadAsTheBoxesTakeThem) {
    TempFolder folder;
    std::string text;
    // ID lists: non-empty lines, untrimmed, CR LF; a NUL ends the list.
    ASSERT_TRUE(ReadIdListFile(folder.write("ids.txt", std::string(" a \r\n\n\nb\nc\0d\n", 13)), text));
    EXPECT_EQ(text, " a \r\nb\r\nc\r\n");
    // Keyword lists: the bytes up to the first NUL, empty lines kept.
    ASSERT_TRUE(ReadKeywordListFile(folder.write("keys.txt", std::string("x\n\ny\r\n\0z", 9)), text));
    EXPECT_EQ(text, "x\n\ny\r\n");
    EXPECT_FALSE(ReadIdListFile(folder.file("missing.txt"), text));
    EXPECT_FALSE(ReadKeywordListFile(folder.file("missing.txt"), text));
    EXPECT_FALSE(ReadKeywordListFile(folder.path(), text));
    EXPECT_EQ(text, "");
}

#include <gtest/gtest.h>

#include "batch/align/TrimmingMeasures.h"

TEST(MinPairwiseIdentity, SmallestPairScoreOverTheFirstTextsLength) {
    struct Case {
        std::vector<std::string> texts;
        float score;
    };
    const Case cases[] = {
        {{"ACGT", "ACGA", "acgt"}, 0.75f},  // case is ignored: the lowest pair is 3 of 4
        {{"N-A", "N-a"}, 1.0f},              // gaps and mask letters are letters like any other
        {{"AC", "A"}, 0.5f},                 // a position past one text's end differs from a letter
        {{"A", "AC"}, 1.0f},                 // only the first text's length counts
        {{"ACG", "A", "A"}, 1.0f / 3.0f},    // two empties are equal: the short pair scores 3 of 3
        {{"AAA", "CCC", "AAA"}, 0.0f},
    };
    for (const Case& c : cases) {
        const auto score = MinPairwiseIdentity(c.texts);
        ASSERT_TRUE(score.has_value()) << c.texts[0];
        EXPECT_FLOAT_EQ(*score, c.score) << c.texts[0] << " " << c.texts[1];
    }
}

TEST(MinPairwiseIdentity, NoScoreWithoutAPairOrWithAnEmptyFirstText) {
    EXPECT_FALSE(MinPairwiseIdentity({}).has_value());
    EXPECT_FALSE(MinPairwiseIdentity({"ACGT"}).has_value());
    EXPECT_FALSE(MinPairwiseIdentity({"", "ACGT"}).has_value());
}

TEST(RunEndPosition, FirstPositionAfterTheRun) {
    EXPECT_EQ(RunEndPosition("AC---GT", '-', 3), 6);
    EXPECT_EQ(RunEndPosition("AC--", '-', 3), 5);      // a run to the end gives the position after it
    EXPECT_EQ(RunEndPosition("ACGT", '-', 1), 2);      // steps from p + 1 whatever letter p holds
    EXPECT_EQ(RunEndPosition("NNNA", 'N', 1), 4);
    EXPECT_EQ(RunEndPosition("", '-', 1), 2);
}

TEST(DeleteRanges, RemovesEachRangeStartIncludedEndExcluded) {
    EXPECT_EQ(DeleteRanges("ABCDEFGH", {{2, 4}, {6, 7}}), "ADEGH");
    EXPECT_EQ(DeleteRanges("ABCDEFGH", {}), "ABCDEFGH");
    EXPECT_EQ(DeleteRanges("ABCDEFGH", {{1, 9}}), "");
    EXPECT_EQ(DeleteRanges("ABCDEFGH", {{7, 12}}), "ABCDEF");  // positions past the end are ignored
    EXPECT_EQ(DeleteRanges("ABC", {{5, 6}}), "ABC");
}

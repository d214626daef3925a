/*
 * Tests for reading codeml result text and building table rows. CodemlResultReader is built from
 * text or a file path. It answers the log likelihood and three trees, each tree flattened into
 * tab-separated "name: value" entries. CompareLikelihoods takes two likelihood texts and gives
 * twice their difference and whether it passes 3.8415. LikelihoodRatioRow and SingleRunRow use
 * readers to build CRLF-ended table rows that match their headers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/codeml/CodemlResults.h"
#include "support/TempFolder.h"

namespace {
// Excerpts of a real codeml 4.9 result file (model 1, NSsites 0, four species, human the foreground).
const char* kSingleRunResult =
    "TREE #  1:  ((1, 2), 3, 4);   MP score: 23\n"
    "lnL(ntime:  5  np: 11):    -61.144193      +0.000000\n"
    "   5..6     6..1     6..2     5..3     5..4  \n"
    "tree length for dS:       3.2096\n\n"
    "dS tree:\n"
    "((human: 0.000004, chimp: 0.372930): 0.336054, macaca: 0.000004, mouse: 2.500621);\n"
    "dN tree:\n"
    "((human: 0.000000, chimp: 0.000037): 0.000034, macaca: 0.000000, mouse: 0.000250);\n\n"
    "w ratios as labels for TreeView:\n"
    "((human #0.0001 , chimp #0.0001 ) #0.0001 , macaca #0.0001 , mouse #0.0001 );\n";

// "%.9g" prints nine significant digits, enough for any float to read back as the same value, so
// the boundary cases below are parsed exactly.
std::string TextOfFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}
}  // namespace

// Brackets and commas are dropped from each tree. An inner node shows as an entry with an empty
// name, ": 0.336054". In the omega tree "#" becomes ": " and the space before each comma is kept.
TEST(CodemlResultReader, ReadsLikelihoodAndTreesOfARealResult) {
    const auto reader = CodemlResultReader::FromText(kSingleRunResult);
    EXPECT_EQ(reader.LogLikelihood(), "-61.144193");
    EXPECT_EQ(reader.DsTree(), "human: 0.000004\tchimp: 0.372930\t: 0.336054\tmacaca: 0.000004\tmouse: 2.500621");
    EXPECT_EQ(reader.DnTree(), "human: 0.000000\tchimp: 0.000037\t: 0.000034\tmacaca: 0.000000\tmouse: 0.000250");
    EXPECT_EQ(reader.OmegaTree(), "human: 0.0001 \tchimp: 0.0001 \t: 0.0001 \tmacaca: 0.0001 \tmouse: 0.0001 ");
    // Queries start from the top each time.
    EXPECT_EQ(reader.LogLikelihood(), "-61.144193");
}

// Marker case is ignored, "nan" is not taken as a likelihood, and a marker with no following line
// gives an empty tree.
TEST(CodemlResultReader, MissingPiecesGiveEmptyTexts) {
    struct Case {
        const char* text;
        const char* lnL;
        const char* dsTree;
    };
    const Case cases[] = {
        {"", "", ""},
        {"LNL(NTIME:  5  np: 9):   -1.5  +0.000000\nds TREE:\n(a: 1, b: 2);\n", "-1.5", "a: 1\tb: 2"},  // any case
        {"lnL(ntime:  5  np: 9):  nan\n", "", ""},  // no signed number after the last colon
        {"dS tree:", "", ""},                         // the file ends after the marker
    };
    for (const Case& c : cases) {
        const auto reader = CodemlResultReader::FromText(c.text);
        EXPECT_EQ(reader.LogLikelihood(), c.lnL) << c.text;
        EXPECT_EQ(reader.DsTree(), c.dsTree) << c.text;
    }
    TempFolder temp;
    CodemlResultReader missing;
    // A file that cannot be opened makes Open return false, and every query on that reader then
    // gives an empty text.
    EXPECT_FALSE(missing.Open(temp.file("none.mlc")));
    EXPECT_EQ(missing.LogLikelihood(), "");
    EXPECT_EQ(missing.OmegaTree(), "");
    const std::string crlf = temp.write("r.mlc", "dN tree:\r\n(a: 1, b: 2);\r\n");
    // CRLF line ends read the same as LF.
    EXPECT_EQ(CodemlResultReader(crlf).DnTree(), "a: 1\tb: 2");
}

// Deta is twice the absolute difference, so the order of the two values does not matter: -100 and
// -98 give 2 × 2 = 4 > 3.8415. The check is strict: 0 against -critical/2 doubles back exactly to
// critical, which is not significant. One float step above critical is significant.
TEST(CodemlLikelihoodRatio, MarksTwiceTheDifferenceAboveTheFivePercentValue) {
    struct Case {
        std::string first, second;
        const char* deta;
        bool significant;
    };
    const float critical = 3.8415f;  // the single-precision value nearest to 3.8415
    const float above = std::nextafter(critical, 10.0f);
    const Case cases[] = {
        {"-100", "-98", "4", true},
        {"-98", "-100", "4", true},
        {"-100", "-98.1", "3.8", false},
        {"+0", TextOfFloat(-critical / 2), "3.8415", false},
        {"+0", TextOfFloat(-above / 2), "3.8415", true},
    };
    for (const Case& c : cases) {
        const LikelihoodRatio ratio = CompareLikelihoods(c.first, c.second);
        EXPECT_TRUE(ratio.known);
        EXPECT_EQ(ratio.significant, c.significant) << c.second;
        const auto row = LikelihoodRatioRow("g.fas", CodemlResultReader::FromText("lnL(ntime: 1 np: 2):  " + c.first),
                                            CodemlResultReader::FromText("lnL(ntime: 1 np: 2):  " + c.second));
        // A significant row ends its Deta cell with "\tP < 0.05". Otherwise the row ends right
        // after Deta.
        EXPECT_NE(row.find(std::string("\t") + c.deta + (c.significant ? "\tP < 0.05\r\n" : "\r\n")), std::string::npos)
            << row;
    }
    // Values beyond single precision leave Deta empty instead of a difference of infinities.
    for (const auto& [first, second] : {std::pair{"-1e45", "-1e45"}, std::pair{"-3e38", "+3e38"}}) {
        const LikelihoodRatio ratio = CompareLikelihoods(first, second);
        EXPECT_FALSE(ratio.known || ratio.significant) << first << " " << second;
    }
}

// Each missing likelihood leaves its own cell empty, and Deta is written only when both are
// present. Equal likelihoods give Deta 0 with no Sig. cell.
TEST(CodemlResultTable, RowsWithMissingResults) {
    const CodemlResultReader none;
    const auto found = CodemlResultReader::FromText("lnL(ntime:  5  np: 9):    -61.136929      +0.000000\n");
    EXPECT_EQ(LikelihoodRatioHeader(), "GeneID\tLn Null\tLn Alternative\tDeta\tSig.\r\n");
    EXPECT_EQ(SingleRunHeader(), "GeneID\tOmega values\tdN values\tdS values\r\n");
    // No statistic without both likelihoods: a failed run must not look like strong selection.
    EXPECT_EQ(LikelihoodRatioRow("a.fas", none, none), "a.fas\t\t\t\r\n");
    EXPECT_EQ(LikelihoodRatioRow("a.fas", found, none), "a.fas\t-61.136929\t\t\r\n");
    EXPECT_EQ(LikelihoodRatioRow("a.fas", found, found), "a.fas\t-61.136929\t-61.136929\t0\r\n");
    const auto noDs =
        CodemlResultReader::FromText("dN tree:\n(a: 1, b: 2);\nw ratios as labels for TreeView:\n(a #1 , b #2 );\n");
    // Columns are omega entries, then dN entries, then an empty dS cell, since the text has no dS
    // tree. Omega entries keep the space before each comma.
    EXPECT_EQ(SingleRunRow("b.fasta", noDs), "b.fasta\ta: 1 \tb: 2 \ta: 1\tb: 2\t\r\n");
}

/*
 * Tests the similarity and outlier screens over sequence sets: GlobalAlignmentScore,
 * AlignedIdentity, FilterBySimilarity, FilterByIdentity, BranchLengthOutliers and LongestSequence.
 * ScreenSet builds the set used by the filter tests: a reference, five variants with one letter
 * changed, a reverse-complemented variant and an unrelated record, so each filter should drop only
 * 'junk' and turn 'rc' back to the reference's direction. The branch tests write Newick trees into
 * a TempFolder and check the kept FASTA and the report together, including that nothing is written
 * when the tree can't be read or an output can't be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "model/basics/NumberText.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetSimilarity.h"
#include "support/TempFolder.h"

namespace {

// 40 letters; the variants replace letters at 6, 12, 18, 24, 30 and 20, all inside it.
const std::string kReference = "ATGGCTAGCTAGGATCGATCGATTTACGGCATCGACTAGC";

// Works on its own copy and returns it; at has to be below the length.
std::string WithLetterAt(std::string text, std::size_t at, char letter) {
    text[at] = letter;
    return text;
}

// The reference, five copies with one substitution each, a reversed copy with one substitution and
// one unrelated record.
SequenceSet ScreenSet() {
    SequenceSet set;
    set.AddRecord("ref", kReference);
    for (int k = 1; k <= 5; ++k)
        set.AddRecord("h" + std::to_string(k), WithLetterAt(kReference, static_cast<std::size_t>(k * 6), 'N'));
    // Reverse-complemented after the substitution, so a filter that turns it back must give
    // WithLetterAt(kReference, 20, 'N').
    set.AddRecord("rc", ReverseComplementText(WithLetterAt(kReference, 20, 'N')));
    // The same length as the reference, but plain runs of single letters that make it the low
    // outlier.
    set.AddRecord("junk", std::string("TTTTTTTTTTGGGGGGGGGGAAAAAAAAAACCCCCCCCCC"));
    return set;
}

}  // namespace

TEST(GlobalAlignmentScore, ScoresTheBestGlobalAlignmentPerLetterOfTheSecondText) {
    struct Case {
        std::string a, b;
        float expected;
    };
    // A match is worth 10 and a gap costs 1, and the total is divided by the length of the second
    // text, so ACGT against AGT is (10 - 1 + 10 + 10) / 3.
    const Case cases[] = {
        {"ACGT", "ACGT", 10.0f},
        {"ACGT", "AGT", (10.0f - 1 + 10 + 10) / 3},
        {"acgt", "ACGT", -2.0f},  // letters compare case-sensitively
        {"", "AC", -1.0f},        // two gaps over two letters
    };
    for (const Case& c : cases) {
        std::string a = c.a, b = c.b;
        EXPECT_FLOAT_EQ(*GlobalAlignmentScore(a, b), c.expected) << c.a << " / " << c.b;
    }
    std::string a = "AC\r\nGT", b = "AC\nGT\r\n";
    EXPECT_FLOAT_EQ(*GlobalAlignmentScore(a, b), 10.0f);
    EXPECT_EQ(a, "ACGT");  // cleaned in the caller's variables
    EXPECT_EQ(b, "ACGT");
    // A second text that is empty once its line ends are gone gives nullopt, since there are no
    // letters to divide by.
    std::string empty = "\r\n";
    EXPECT_EQ(GlobalAlignmentScore(a, empty), std::nullopt);
}

TEST(AlignedIdentity, ComparesThePositionsOfTheFirstTextWithoutGaps) {
    // Case is ignored and a position where the first text has '-' is skipped, so AC-T against acgt
    // compares three positions, all equal.
    EXPECT_FLOAT_EQ(*AlignedIdentity("AC-T", "acgt"), 1.0f);
    // A '-' in the second text also takes the position out: three are compared and two are equal.
    EXPECT_FLOAT_EQ(*AlignedIdentity("ACGT", "AC-A"), 2.0f / 3);
    EXPECT_FLOAT_EQ(*AlignedIdentity("ACGT", "AC"), 0.5f);  // past the end of b: compared, different
    // With no position left to compare, the result is nullopt.
    EXPECT_EQ(AlignedIdentity("--", "AC"), std::nullopt);
    EXPECT_EQ(AlignedIdentity("", ""), std::nullopt);
}

TEST(SimilarityFilters, DropTheLowOutlierAndTurnReversedRecordsAround) {
    struct Case {
        const char* what;
        std::optional<std::string> (*filter)(SequenceSet&, const std::string&, std::string, int, const ScreenProgress&);
        std::string cutoff;
        std::string reversedName;
    };
    const Case cases[] = {
        {"similarity", FilterBySimilarity, "9.7", "rc"},
        {"identity", FilterByIdentity, "0.975", "rc\t (-) Corvidane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        SequenceSet set = ScreenSet();
        std::vector<std::string> statuses;
        std::vector<std::pair<int, int>> bar;
        ScreenProgress progress{[&](const std::string& text) { statuses.push_back(text); },
                                [&](int position, int maximum) { bar.emplace_back(position, maximum); }};
        // The reference is named with a leading '>', which the filter accepts.
        const auto report = c.filter(set, folder.file("kept.fas"), ">ref", 0, progress);
        ASSERT_TRUE(report);

        // The report starts with 50 stars, the cutoff line and a blank line, followed by one line
        // for each record dropped.
        const std::string head =
            std::string(50, '*') + "\r\n==>Similarity cutoff is " + c.cutoff + "\r\n\r\njunk\tsimilarity = ";
        EXPECT_EQ(report->substr(0, head.size()), head) << *report;
        // Four line ends: the stars, the cutoff, the blank line and the single outlier's line.
        EXPECT_EQ(std::count(report->begin(), report->end(), '\n'), 4) << "one line for the one outlier";

        SequenceSet kept;
        ASSERT_TRUE(kept.LoadFasta(folder.file("kept.fas")));
        // Eight records go in and seven are kept. Name(7) reaches the last of the seven, so these
        // indices count from 1.
        ASSERT_EQ(kept.Count(), 7);
        EXPECT_EQ(kept.Name(7).Text(), c.reversedName);
        EXPECT_EQ(kept.Residues(7), WithLetterAt(kReference, 20, 'N'));  // in the reference's direction
        // The filter reverses the record in the caller's set as well as in the file.
        EXPECT_EQ(set.Residues(7), kept.Residues(7));                     // the set was changed too
        EXPECT_EQ(statuses.back(), "Sim cutoff = " + c.cutoff);
        EXPECT_EQ(statuses.front().substr(0, 7), "Seq-1: ");
        // The bar runs from 0 to 8, one step for each record of the set.
        EXPECT_EQ(bar.front(), std::make_pair(0, 8));
        EXPECT_EQ(bar.back(), std::make_pair(8, 8));
    }
}

TEST(SimilarityFilters, EmptyRecordsAreReportedAndAMissingReferenceWritesNothing) {
    TempFolder folder;
    SequenceSet set = ScreenSet();
    set.AddRecord("empty", std::string());
    // The reference name without a '>' works too; the empty record gets NA instead of a
    // similarity.
    const auto report = FilterBySimilarity(set, folder.file("kept.fas"), "ref");
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("\r\nempty\tsimilarity = NA\r\n"), std::string::npos) << *report;

    SequenceSet unchanged = ScreenSet();
    // An unknown reference name gives nullopt, writes no file and leaves the set as it was.
    EXPECT_FALSE(FilterBySimilarity(unchanged, folder.file("none.fas"), "nothing"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.fas")));
    EXPECT_EQ(unchanged, ScreenSet());
}

TEST(BranchLengthOutliers, ReportsLongBranchesAndLeavesTheirRecordsOut) {
    TempFolder folder;
    // Ten short leaf branches and one long one; "far" is the outlier.
    const std::string tree = folder.write(
        "tree.nwk", "((a:0.1,b:0.12):0.05,(c:0.11,d:0.09):0.06,(e:0.1,f:0.1):0.07,(g:0.08,h:0.1):0.05,"
                    "(i:0.11,j:0.1):0.06,far:5.0);\r\n");
    SequenceSet set;
    // The set holds only some of the tree's leaves, in an order of its own, and the kept file
    // follows the set's order.
    for (const char* name : {"a", "far", "b"}) set.AddRecord(name, std::string("ACGT"));
    std::string shown;
    const auto cutoff = BranchLengthOutliers(set, tree, folder.file("kept.fas"), folder.file("report.txt"),
                                             [&](const std::string& text) { shown = text; });
    ASSERT_TRUE(cutoff);
    EXPECT_FLOAT_EQ(*cutoff, 0.12f);  // the longest branch once "far" is out
    EXPECT_EQ(shown, "Branch length cutoff: " + FormatSingle(*cutoff));
    EXPECT_EQ(ReadBytes(folder.file("kept.fas")), ">a\r\nACGT\r\n>b\r\nACGT\r\n");
    const std::string report = ReadBytes(folder.file("report.txt"));
    const std::string stars(50, '*');
    // The first section lists each outlier with its number, name and branch length; the second
    // lists every branch with its length, and inner clades appear as their Newick text.
    EXPECT_EQ(report.substr(0, report.find("0.1\ta\r\n")),
              stars + "\r\n===>Error-annotated IDs (with branch length cutoff " + FormatSingle(*cutoff) +
                  "):\r\n1\tfar\t5\r\n\r\n\r\n" + stars + "\r\n===>All IDs with branch lengths:\r\n");
    EXPECT_NE(report.find("\r\n5\tfar\r\n"), std::string::npos);
    // Inner branches are listed too: the clade (a,b) carries 0.05.
    EXPECT_NE(report.find("\r\n0.05\t(a:0.1,b:0.12)\r\n"), std::string::npos);
}

TEST(BranchLengthOutliers, OfSeveralOutliersTheWidestIsTakenBack) {
    TempFolder folder;
    // The clade (x,y) hangs on a long branch and x's own branch is long as well: the clade's branch
    // only carries x's length up, so it is taken back and x alone is the outlier.
    const std::string tree = folder.write(
        "tree.nwk", "(a:0.1,b:0.1,c:0.1,d:0.1,e:0.1,f:0.1,g:0.1,h:0.1,i:0.1,j:0.11,((x:6,y:0.1):4,k:0.1):0.1);");
    SequenceSet set;
    for (const char* name : {"x", "y", "k"}) set.AddRecord(name, std::string("AC"));
    ASSERT_TRUE(BranchLengthOutliers(set, tree, folder.file("kept.fas"), folder.file("report.txt")));
    EXPECT_EQ(ReadBytes(folder.file("kept.fas")), ">y\r\nAC\r\n>k\r\nAC\r\n");
    // The outlier section holds x alone, with its own length 6 and not the clade's 4.
    EXPECT_NE(ReadBytes(folder.file("report.txt")).find("):\r\n1\tx\t6\r\n\r\n\r\n"), std::string::npos);
}

TEST(BranchLengthOutliers, NoTreeNoFiles) {
    TempFolder folder;
    SequenceSet set;
    set.AddRecord("a", std::string("AC"));
    // A FASTA text holds no tree with lengths and the second tree has an unclosed bracket; both
    // fail as a missing file does, with nullopt and no output.
    const std::string noLengths = folder.write("plain.nwk", ">a\r\nACGT\r\n");
    const std::string broken = folder.write("broken.nwk", "((a:1,b:2);");
    for (const std::string& tree : {folder.file("missing.nwk"), noLengths, broken}) {
        SCOPED_TRACE(tree);
        EXPECT_EQ(BranchLengthOutliers(set, tree, folder.file("kept.fas"), folder.file("report.txt")), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(folder.file("kept.fas")));
        EXPECT_FALSE(std::filesystem::exists(folder.file("report.txt")));
    }
}

// The kept records and the report belong together: when one cannot be written, neither changes and
// no cutoff is claimed.
TEST(BranchLengthOutliers, AFileThatCannotBeWrittenChangesNeither) {
    TempFolder folder;
    const std::string tree = folder.write("tree.nwk", "(a:0.1,b:0.12,c:0.11,d:0.09,e:0.1,f:0.1,far:5.0);");
    SequenceSet set;
    for (const char* name : {"a", "far", "b"}) set.AddRecord(name, std::string("ACGT"));
    const std::string kept = folder.write("kept.fas", ">older\r\nAC\r\n");
    const std::string report = folder.write("report.txt", "older report");
    // The folder 'missing' does not exist, so this path can't be opened for writing.
    const std::string unwritable = folder.file("missing/out");
    EXPECT_EQ(BranchLengthOutliers(set, tree, kept, unwritable), std::nullopt);
    EXPECT_EQ(BranchLengthOutliers(set, tree, unwritable, report), std::nullopt);
    // Left with its default report path, the call still fails when the kept path can't be written.
    EXPECT_EQ(BranchLengthOutliers(set, tree, unwritable), std::nullopt);
    EXPECT_EQ(ReadBytes(kept), ">older\r\nAC\r\n");
    EXPECT_EQ(ReadBytes(report), "older report");
    // With both paths writable the same call succeeds and replaces the older kept file.
    EXPECT_TRUE(BranchLengthOutliers(set, tree, kept, report));
    EXPECT_EQ(ReadBytes(kept), ">a\r\nACGT\r\n>b\r\nACGT\r\n");
}

TEST(LongestSequence, FirstRecordWithTheMostLetters) {
    SequenceSet set;
    // An empty set gives an empty string.
    EXPECT_EQ(LongestSequence(set), "");
    set.AddRecord("a", std::string("AC--GT"));
    set.AddRecord("b", std::string("ACGTA"));
    set.AddRecord("c", std::string("TTTTT"));
    // Letters don't include '-', so a has 4 against b's 5, and c has as many as b but comes later.
    EXPECT_EQ(LongestSequence(set), "ACGTA");
}

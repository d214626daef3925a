#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"
#include "support/TempFolder.h"

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;  // name, residues

SequenceSet MakeSet(const Records& records) {
    SequenceSet set;
    for (const auto& [name, residues] : records) set.AddRecord(name, residues);
    return set;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Random DNA alignment: every record has `columns` letters of ACGT (some lower case) and '-';
// each record gets its own gap rate, so some records are much gappier than others.
Records RandomAlignment(std::mt19937& random, int count, int columns, bool repeatNames) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> nameNumber(1, std::max(1, count / 2));
    const std::string letters = "ACGTacgt";
    Records records;
    for (int r = 0; r < count; ++r) {
        const double gapRate = unit(random) < 0.25 ? 0.6 : 0.1 * unit(random);
        std::string residues;
        for (int c = 0; c < columns; ++c)
            residues += unit(random) < gapRate ? '-' : letters[random() % letters.size()];
        std::string name = std::to_string(repeatNames ? nameNumber(random) : r + 1);
        name.insert(name.begin(), 's');
        records.emplace_back(name, residues);
    }
    return records;
}

}  // namespace

TEST(AlignmentStatistics, AlignmentLengthIsTheFirstRecordsLength) {
    EXPECT_EQ(AlignmentLength(SequenceSet()), 0);
    const SequenceSet set = MakeSet({{"a", "AC--GT"}, {"b", "ACGTACGT"}});
    EXPECT_EQ(AlignmentLength(set), 6);
    EXPECT_EQ(AlignmentLength(set, false), 4);
}

TEST(AlignmentStatistics, PairScoreAndIdentityWorkedCases) {
    struct Case { const char* what; Records records; float score; float identity; };
    const Case cases[] = {
        // 1 + 1 - 1 + 1 over 4 columns; identity counts the 3 columns without a gap.
        {"one gap", {{"a", "AC-T"}, {"b", "ACGT"}}, 0.5f, 1.0f},
        // The common span is columns 3 to 5; over the whole length the score would be 0.
        {"common span", {{"a", "--ACGT"}, {"b", "TTACG-"}}, 1.0f, 1.0f},
        {"case is ignored", {{"a", "acgt"}, {"b", "ACGA"}}, 0.75f, 0.75f},
        {"two gaps are skipped", {{"a", "A-CG"}, {"b", "A-CT"}}, 2.0f / 3.0f, 2.0f / 3.0f},
        // Pairs 1/1, 3/4 and 3/4; 'N' and '?' are letters, not gaps.
        {"three records", {{"a", "ACGN"}, {"b", "ACGN"}, {"c", "ACG?"}}, (1.0f + 0.75f + 0.75f) / 3, 2.5f / 3},
        // The guide's example: gaps against letters make the score negative while the identity is whole.
        {"gappy pair", {{"a", "ACGTACGTAC"}, {"b", "A--------C"}}, -0.6f, 1.0f},
    };
    for (const auto& c : cases) {
        const SequenceSet set = MakeSet(c.records);
        EXPECT_FLOAT_EQ(MeanPairScore(set).value_or(-9), c.score) << c.what;
        EXPECT_FLOAT_EQ(MeanPairIdentity(set).value_or(-9), c.identity) << c.what;
    }
}

TEST(AlignmentStatistics, PairScoreRangeGivesSmallestLargestAndMean) {
    const SequenceSet set = MakeSet({{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGA"}, {"d", "-CGT"}});
    // Common span 2..4, all pairs score 1 except the three with c: 2/3.
    const auto range = PairScoreRange(set);
    ASSERT_TRUE(range.has_value());
    EXPECT_FLOAT_EQ(range->smallest, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(range->largest, 1.0f);
    EXPECT_FLOAT_EQ(range->mean, (3 * 1.0f + 3 * (2.0f / 3.0f)) / 6);
    EXPECT_EQ(range->mean, MeanPairScore(set));
}

TEST(AlignmentStatistics, LeftOutRecordShapesTheSpanButJoinsNoPair) {
    const SequenceSet set = MakeSet({{"a", "AACGT"}, {"b", "TACGA"}, {"c", "--CGT"}});
    // Span 3..5 because of c. Pairs: a-b 2/3, a-c 1, b-c 2/3.
    EXPECT_FLOAT_EQ(*MeanPairScore(set), (2.0f / 3 + 1 + 2.0f / 3) / 3);
    EXPECT_FLOAT_EQ(*MeanPairScore(set, "c"), 2.0f / 3);
    EXPECT_FLOAT_EQ(*MeanPairScore(set, ">c"), 2.0f / 3) << "one leading '>' is dropped";
    EXPECT_FLOAT_EQ(*MeanPairScore(set, "C"), *MeanPairScore(set)) << "names are exact";
    // Identity over all five columns: a-b 3/5; with b left out, a-c 3/3.
    EXPECT_FLOAT_EQ(*MeanPairIdentity(set, "b"), 1.0f);
    EXPECT_FLOAT_EQ(*MeanPairIdentity(set, "c"), 3.0f / 5);
}

TEST(AlignmentStatistics, PairStatisticsWithNothingToCompareAreNotAvailable) {
    struct Case { const char* what; Records records; const char* leftOut; };
    const Case cases[] = {
        {"empty set", {}, nullptr},
        {"one record", {{"a", "ACGT"}}, nullptr},
        {"two records, one left out", {{"a", "ACGT"}, {"b", "ACGT"}}, "a"},
        {"a record of gaps only", {{"a", "ACGT"}, {"b", "----"}, {"c", "ACGT"}}, nullptr},
        {"an empty record", {{"a", "ACGT"}, {"b", ""}}, nullptr},
        // Every column of this pair has a gap on one side or the other.
        {"a pair without a counted column", {{"a", "A-"}, {"b", "-A"}}, nullptr},
    };
    for (const auto& c : cases) {
        const SequenceSet set = MakeSet(c.records);
        const auto leftOut = c.leftOut ? std::optional<std::string_view>(c.leftOut) : std::nullopt;
        const std::optional<float> score = MeanPairScore(set, leftOut);
        EXPECT_FALSE(score.has_value()) << c.what;
        EXPECT_FALSE(score >= 0.85f) << c.what << ": an unavailable score never passes a threshold";
        if (!c.leftOut) {
            EXPECT_FALSE(PairScoreRange(set).has_value()) << c.what;
        }
    }
    EXPECT_FALSE(MeanPairIdentity(SequenceSet()).has_value());
    EXPECT_FALSE(MeanPairIdentity(MakeSet({{"a", "ACGT"}})).has_value());
    EXPECT_FALSE(MeanPairIdentity(MakeSet({{"a", "A-"}, {"b", "-A"}})).has_value());
}

TEST(AlignmentStatistics, IdentityReadsNoLetterPastARecordsEnd) {
    // Columns 1..4 of record 1: past the end of "AC" the missing letter counts as a difference,
    // and the letters of "ACGTAAAA" after column 4 are not read.
    EXPECT_FLOAT_EQ(*MeanPairIdentity(MakeSet({{"a", "ACGT"}, {"b", "AC"}})), 0.5f);
    EXPECT_FLOAT_EQ(*MeanPairIdentity(MakeSet({{"a", "ACGT"}, {"b", "ACGTAAAA"}})), 1.0f);
    EXPECT_FLOAT_EQ(*MeanPairIdentity(MakeSet({{"a", "ACGT"}, {"b", "AC-"}})), 2.0f / 3);
}

TEST(AlignmentStatistics, IdentityIsOneMinusPDistanceWithPairwiseGapDeletion) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 2 + static_cast<int>(random() % 9);
        const int columns = 1 + static_cast<int>(random() % 60);
        const Records records = RandomAlignment(random, count, columns, false);

        // p-distance of each pair over the sites where neither has a gap, then 1 - p averaged.
        double sum = 0;
        int pairs = 0;
        bool everyPairHasSites = true;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                int sites = 0, differences = 0;
                for (int c = 0; c < columns; ++c) {
                    const char a = static_cast<char>(std::toupper(records[i].second[c]));
                    const char b = static_cast<char>(std::toupper(records[j].second[c]));
                    if (a == '-' || b == '-') continue;
                    ++sites;
                    differences += a != b;
                }
                if (sites == 0) everyPairHasSites = false;
                else sum += 1.0 - static_cast<double>(differences) / sites;
                ++pairs;
            }

        const std::optional<float> identity = MeanPairIdentity(MakeSet(records));
        ASSERT_EQ(identity.has_value(), everyPairHasSites) << "trial " << trial;
        // The program sums in single precision: allow a few single-precision steps.
        if (identity) {
            EXPECT_NEAR(*identity, sum / pairs, 1e-5) << "trial " << trial;
        }
    }
}

TEST(AlignmentStatistics, GapFreeColumnsLeaveRecordsOutByWholeName) {
    // Gap columns: seq1 at 2, seq10 at 3-4, myseq1x at 5-7, x none; 8 columns.
    const SequenceSet set =
        MakeSet({{"seq1", "A-GTACGT"}, {"seq10", "AC--ACGT"}, {"myseq1x", "ACGT---T"}, {"x", "ACGTACGT"}});
    struct Case { std::vector<std::string> leftOut; std::optional<long long> columns; };
    const Case cases[] = {
        {{}, 2},
        {{"seq1"}, 3},  // seq10 and myseq1x stay
        {{"SEQ1"}, 2},  // names compare byte for byte
        {{"seq1", "seq10", "myseq1x"}, 8},
        {{"seq1", "seq10", "myseq1x", "x"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GapFreeColumnsWithout(set, c.leftOut), c.columns) << c.leftOut.size();
    EXPECT_EQ(GapFreeColumnsWithout(SequenceSet(), {}), std::nullopt);
}

TEST(AlignmentStatistics, GapFreeColumnsOnRaggedRecords) {
    // Columns 1..4 (record 1) are checked; the first kept record is counted over its whole length.
    const SequenceSet set = MakeSet({{"a", "ACGT"}, {"b", "AC-TTTTT"}, {"c", "-"}});
    const std::vector<std::string> none, firstOut{"a"};
    EXPECT_EQ(GapFreeColumnsWithout(set, none), 2);      // a without columns 1 and 3
    EXPECT_EQ(GapFreeColumnsWithout(set, firstOut), 6);  // b's 7 letters without column 1
}

TEST(AlignmentStatistics, MedianAndFirstLargest) {
    struct Case { std::vector<long long> values; float median; size_t index; long long largest; };
    const Case cases[] = {
        {{7}, 7, 1, 7},
        {{10, 10, 10, 30}, 10, 4, 30},
        {{20, 12, 15, 10}, 13.5f, 1, 20},
        {{3, 9, 1, 9, 2}, 3, 2, 9},  // the first of two equal largest values
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MedianOf(c.values), c.median);
        long long largest = -1;
        EXPECT_EQ(MaxWithIndex(c.values, largest), c.index);
        EXPECT_EQ(largest, c.largest);
    }
    long long untouched = -1;
    EXPECT_FALSE(MedianOf({}).has_value());
    EXPECT_FALSE(MaxWithIndex({}, untouched).has_value());
    EXPECT_EQ(untouched, -1);
}

TEST(AlignmentStatistics, GapOutlierWorkedCases) {
    // 30 columns. Scores 10, 10, 10, 30: r4's 20 gap columns cost the others 20 columns, so r4 goes
    // (30 >= 1.6 x 10); in the next pass all score 30 and the screen stops.
    const std::string full(30, 'A');
    const std::string tenLetters = std::string(10, 'A') + std::string(20, '-');
    EXPECT_EQ(FindGapOutliers(MakeSet({{"r1", full}, {"r2", full}, {"r3", full}, {"r4", tenLetters}})), "r4");

    // Disjoint gaps of 1, 3, 6 and 11 columns: scores 10, 12, 15, 20, median 13.5, and 20 < 21.6.
    auto gapsAt = [](int from, int count) {
        std::string residues(30, 'C');
        std::fill_n(residues.begin() + from, count, '-');
        return residues;
    };
    const SequenceSet spread =
        MakeSet({{"r1", gapsAt(0, 1)}, {"r2", gapsAt(1, 3)}, {"r3", gapsAt(4, 6)}, {"r4", gapsAt(10, 11)}});
    const std::vector<long long> scores{*GapFreeColumnsWithout(spread, std::vector<std::string>{"r1"}),
                                        *GapFreeColumnsWithout(spread, std::vector<std::string>{"r2"}),
                                        *GapFreeColumnsWithout(spread, std::vector<std::string>{"r3"}),
                                        *GapFreeColumnsWithout(spread, std::vector<std::string>{"r4"})};
    EXPECT_EQ(scores, (std::vector<long long>{10, 12, 15, 20}));
    EXPECT_EQ(FindGapOutliers(spread), "");
}

TEST(AlignmentStatistics, GapOutliersStopWhenNothingIsLeftToCompare) {
    // Two records: b is removed (100 >= 1.6 x 55), then a alone is left and the screen stops.
    const SequenceSet two = MakeSet({{"a", std::string(100, 'A')}, {"b", std::string(10, 'A') + std::string(90, '-')}});
    EXPECT_EQ(FindGapOutliers(two), "b");
    EXPECT_EQ(FindGapOutliers(MakeSet({{"a", "AC--"}})), "");
    EXPECT_EQ(FindGapOutliers(SequenceSet()), "");
    // Every record has the same name: leaving it out leaves nothing.
    EXPECT_EQ(FindGapOutliers(MakeSet({{"a", "ACGT"}, {"a", "A---"}})), "");
    // A whole set of gaps scores 0 everywhere.
    EXPECT_EQ(FindGapOutliers(MakeSet({{"a", "---"}, {"b", "---"}, {"c", "---"}})), "");
}

TEST(AlignmentStatistics, GapOutliersFollowTheirDefinition) {
    // Each pass scores every candidate by GapFreeColumnsWithout(removed + candidate); compared
    // here, written out plainly, with the screen's faster bookkeeping.
    auto definition = [](const SequenceSet& set) {
        std::vector<std::string> removed;
        std::vector<std::string> candidates;
        for (const auto& record : set.Records()) candidates.push_back(record.name.Text());
        while (!candidates.empty()) {
            std::vector<long long> scores;
            for (const std::string& candidate : candidates) {
                std::vector<std::string> leftOut = removed;
                leftOut.push_back(candidate);
                const auto score = GapFreeColumnsWithout(set, leftOut);
                if (!score) return removed;
                scores.push_back(*score);
            }
            long long largest = 0;
            const size_t best = *MaxWithIndex(scores, largest);
            if (largest <= 0 || largest - 1.6 * *MedianOf(scores) < -1e-7) break;
            removed.push_back(candidates[best - 1]);
            candidates.clear();
            for (const auto& record : set.Records()) {
                const std::string& name = record.name.Text();
                if (std::find(removed.begin(), removed.end(), name) == removed.end() &&
                    std::find(candidates.begin(), candidates.end(), name) == candidates.end())
                    candidates.push_back(name);
            }
        }
        return removed;
    };
    std::mt19937 random(7);
    int removals = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(random() % 10);
        const int columns = 1 + static_cast<int>(random() % 40);
        const SequenceSet set = MakeSet(RandomAlignment(random, count, columns, trial % 3 == 0));
        const std::vector<std::string> expected = definition(set);
        EXPECT_EQ(Split(FindGapOutliers(set), ","), expected) << "trial " << trial << "\n" << set.ToFastaText();
        removals += static_cast<int>(expected.size());
    }
    EXPECT_GT(removals, 50) << "the random sets should exercise removals";
}

TEST(AlignmentStatistics, CancelledScreensStopEarly) {
    std::mt19937 random(3);
    const SequenceSet set = MakeSet(RandomAlignment(random, 20, 50, false));
    CancelToken cancel;
    cancel.cancel();
    EXPECT_FALSE(MeanPairScore(set, std::nullopt, &cancel).has_value());
    EXPECT_FALSE(MeanPairIdentity(set, std::nullopt, &cancel).has_value());
    EXPECT_EQ(FindGapOutliers(set, &cancel), "");
}

TEST(AlignmentStatistics, ShortOutliersAreNamedInSetOrder) {
    // Lengths without '-': 30, 100, 101, 102, 99; as in the Grubbs example the cutoff is 99.
    const std::string shortOne = std::string(70, '-') + std::string(30, 'A');
    const SequenceSet set = MakeSet({{"n1", std::string(100, 'A')}, {"short", shortOne}, {"n2", std::string(101, 'C')},
                                     {"n3", std::string(102, 'G')}, {"n4", std::string(99, 'T') + "--"}});
    EXPECT_EQ(FindShortOutliers(set), "short");
    // Two equally short records mask each other in the first pass but are both found.
    const SequenceSet masked = MakeSet({{"a", std::string(50, 'A')},  {"b", std::string(1000, 'A')},
                                        {"c", std::string(1010, 'A')}, {"d", std::string(1020, 'A')},
                                        {"e", std::string(990, 'A')},  {"f", std::string(1005, 'A')},
                                        {"g", std::string(995, 'A')},  {"h", std::string(1015, 'A')},
                                        {"i", std::string(985, 'A')},  {"j", std::string(50, 'A')}});
    EXPECT_EQ(FindShortOutliers(masked), "a,j");
    EXPECT_EQ(FindShortOutliers(MakeSet({{"a", "ACGT"}, {"b", "A"}})), "");
    EXPECT_EQ(FindShortOutliers(SequenceSet()), "");
}

// The check from the file, which keeps lengths only and reads the short records again for their
// names, names what the check of the loaded set names, for files that test the reading rule where a
// record is read again on its own (as the sort from the file does), and for one across the reader's
// 8 MB reads.
TEST(AlignmentStatistics, ShortOutliersFromTheFileAreThoseOfTheLoadedSet) {
    using namespace std::string_literals;
    const auto genes = [](const std::string& lineEnd, const std::string& beforeHeader) {
        std::string text;
        for (int k = 0; k < 9; ++k)
            text += beforeHeader + ">g" + std::to_string(k) + " desc" + lineEnd + std::string(100 + k, "ACGT"[k % 4]) +
                    lineEnd;
        return text;
    };
    std::string large;
    for (int r = 0; r < 1000; ++r)
        large += ">gene" + std::to_string(r) + (r % 300 == 3 ? " short\n" + std::string(40, 'A') + "\n"
                                                              : "\n" + std::string(3000 + r % 50, 'C') + "\n");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"plain", genes("\n", "") + ">tiny\nACGTACGTAC\n"},
        {"byte-order mark, CR LF, gaps not counted",
         "\xEF\xBB\xBF" + genes("\r\n", "") + ">short one\r\n" + std::string(90, '-') + "ACGTACGTAC\r\n"},
        {"LF CR, blanks before headers", genes("\n\r", "  ") + "  >x two\n\rAC\n\r"},
        {"'>' starting residues, text before", "junk line\n" + genes("\n", "") + ">n2\n>>>AC\nG>T\n"},
        {"repeated names", genes("\n", "") + ">tiny\nAC\n>tiny\nAG\n>Tiny\nA\n"},
        {"a name of blanks and a tab", genes("\n", "") + ">  odd\tname \nAC\n"},
        {"NUL ends the text", genes("\n", "") + ">t\nAC\n\0>hidden\nA\n"s},
        {"no final line end", genes("\n", "") + ">t\nAC"},
        {"none short", genes("\n", "")},
        {"empty file", ""},
        {"across reads", large + large + large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string input = temp.write("in.fas", c.text);
        SequenceSet set;
        ASSERT_TRUE(set.LoadFasta(input));
        FastaFileScan scan;
        EXPECT_EQ(FindShortOutliersInFile(input, &scan), FindShortOutliers(set));
        EXPECT_EQ(scan.records, static_cast<std::size_t>(set.Count()));
        EXPECT_EQ(scan.heldResidue, AnyRecordHoldsResidue(set));
        EXPECT_TRUE(static_cast<bool>(scan.read));
    }
    TempFolder temp;
    EXPECT_EQ(FindShortOutliersInFile(temp.file("missing.fas")), std::nullopt);
    CancelToken cancel;
    cancel.cancel();
    EXPECT_EQ(FindShortOutliersInFile(temp.write("in.fas", cases[0].text), nullptr, &cancel), std::nullopt);
}

TEST(AlignmentStatistics, GroupDifferencesListsColumnsWhereUniformGroupsDiffer) {
    //                 column 123456789
    const SequenceSet set = MakeSet({{"a", "ATGACC-GA"},
                                     {"b", "ACGACC-GA"},
                                     {"c", "AGGGCCTgA"},
                                     {"short", "ATG"}});
    const std::vector<std::string> group1{"a", ">b"}, group2{"c"};
    // Column 2: group 1 reads T and C. Column 4: A against G, codons ACC (T) and GCC (A).
    // Column 7: group 1 reads '-'. Column 8: G against g (case counts); the codon -GA is unknown.
    EXPECT_EQ(GroupDifferences(set, group1, group2), "4\tA\tG\tACC(T)\tGCC(A)\r\n8\tG\tg\t-GA(X)\tTgA(*)");

    const std::vector<std::string> withShort{"a", "short"}, unknown{"a", "zz"}, none;
    // A record that ends early reads no letter past its end: only columns 1 to 3 can be uniform.
    EXPECT_EQ(GroupDifferences(set, withShort, group2), "2\tT\tG\tATG(M)\tAGG(R)");
    EXPECT_EQ(GroupDifferences(set, unknown, group2), "");
    EXPECT_EQ(GroupDifferences(set, none, group2), "");
    EXPECT_EQ(GroupDifferences(SequenceSet(), group1, group2), "");
    // A name given twice in the set stands for its first record.
    const SequenceSet twice = MakeSet({{"a", "ATG"}, {"a", "ACG"}, {"c", "AAG"}});
    EXPECT_EQ(GroupDifferences(twice, std::vector<std::string>{"a"}, std::vector<std::string>{"c"}),
              "2\tT\tA\tATG(M)\tAAG(K)");
}

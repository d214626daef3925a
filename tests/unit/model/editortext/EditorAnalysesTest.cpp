#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>

#include "model/editortext/EditorAnalyses.h"
#include "model/sequences/SequenceSet.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
SequenceSet MakeSet(std::initializer_list<std::pair<const char*, const char*>> records) {
    SequenceSet set;
    for (const auto& [name, residues] : records) set.AddRecord(name, residues);
    return set;
}
}  // namespace

TEST(EditorSelectionTools, CleanTheSelectionAndShowItAboveTheResults) {
    // A selection across a line end: ATG at the end of one line, GCC at the start of the next.
    EXPECT_EQ(TranslationOfSelection("ATG\r\nGCC", 0), ">DNA\r\nATGGCC\r\n\r\n>AA\r\nMA\r\n");
    // Nothing selected: empty blocks.
    EXPECT_EQ(TranslationOfSelection("", 0), ">DNA\r\n\r\n\r\n>AA\r\n\r\n");
    // The vertebrate mitochondrial code reads TGA as W and AGA as a stop.
    EXPECT_EQ(TranslationOfSelection("TGA AGA", 1), ">DNA\r\nTGAAGA\r\n\r\n>AA\r\nW*\r\n");

    EXPECT_EQ(ComplementsOfSelection("AC G\r\nTT"),
              ">raw_DNA\r\nACGTT\r\n\r\n>cmp_DNA\r\nTGCAA\r\n\r\n>r_cmp_DNA\r\nAACGT\r\n\r\n");

    // Every ORF counts, however short: ATGAAA before the stop of frame 1 is the first forward one.
    const std::string orfs = OrfsOfSelection("ATGAAA\r\nTAA", 1000).text;
    EXPECT_EQ(orfs.rfind(">raw_DNA\r\nATGAAATAA\r\n\r\n>raw_DNA_ORF-1 length=6 +\r\nATGAAA\r\n", 0), 0u) << orfs;
    EXPECT_NE(orfs.find(" -\r\n"), std::string::npos);  // the reverse strand is searched
    EXPECT_EQ(orfs.substr(orfs.size() - 4), "\r\n\r\n");
}

// Without a minimum length the ORFs of a selection outgrow it several times: under a limit the text
// keeps the records that fit, whole, and says how large the whole text is.
TEST(EditorSelectionTools, OrfsOfALongSelectionAreCutAtARecordWithinTheLimit) {
    std::minstd_rand random(7);
    std::string selection;
    for (int i = 0; i < 200'000; ++i) selection += "ACGT"[random() % 4];
    const SelectionOrfs whole = OrfsOfSelection(selection, SIZE_MAX);
    ASSERT_EQ(whole.fullSize, whole.text.size());
    ASSERT_GT(whole.text.size(), 4 * selection.size());
    const std::size_t header = selection.size() + 14;  // ">raw_DNA", the selection, an empty line
    for (const std::size_t limit :
         {std::size_t{0}, header + 2, header + 100, whole.text.size() / 2, whole.text.size() - 1}) {
        const SelectionOrfs cut = OrfsOfSelection(selection, limit);
        SCOPED_TRACE(limit);
        EXPECT_EQ(cut.fullSize, whole.text.size());
        EXPECT_LE(cut.text.size(), std::max(limit, header + 2));
        EXPECT_GT(cut.text.size() + 1'000, std::min(limit, whole.text.size()));  // no more left out than needed
        // What is kept is the start of the whole text, ending after a whole record.
        const std::size_t body = cut.text.size() - 2;
        EXPECT_EQ(whole.text.compare(0, body, cut.text, 0, body), 0);
        EXPECT_TRUE(body == header || whole.text.compare(body, 1, ">") == 0);
        EXPECT_EQ(cut.text.substr(body), "\r\n");
    }
}

TEST(EditorGroupComparison, RowsOfDifferingColumnsAndTheirSavedTable) {
    const SequenceSet set =
        MakeSet({{"a1", "ATGAAACCC"}, {"a2", "ATGAAACCC"}, {"b1", "ATGCAACCG"}, {"b2", "ATGCAACCG"}});
    const std::vector<std::string> group1 = IdLines("a1\r\n\r\na2\r\n");
    const std::vector<std::string> group2 = IdLines("b1\nb2");
    EXPECT_EQ(group1, (std::vector<std::string>{"a1", "a2"}));
    const std::vector<GroupDifferenceRow> rows = GroupDifferenceRows(set, group1, group2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (GroupDifferenceRow{"4", "A", "C", "AAA(K)", "CAA(Q)"}));
    EXPECT_EQ(rows[1].position, "9");
    EXPECT_EQ(ComparisonTableText(rows), "4\tA\tC\tAAA(K)\tCAA(Q)\r\n9\tC\tG\tCCC(P)\tCCG(P)\r\n");

    // Groups that never differ give no row; a name that matches no record makes its group never uniform.
    EXPECT_TRUE(GroupDifferenceRows(set, group1, group1).empty());
    EXPECT_TRUE(GroupDifferenceRows(set, IdLines("a1\nnobody"), group2).empty());
}

TEST(EditorColours, BasesAndComparedColumns) {
    struct Case { char letter; std::optional<std::uint32_t> base; std::uint32_t column; };
    for (const Case& c :
         {Case{'T', 0xFF0090u, 0x0000FFu}, Case{'c', 0xFF0000u, 0xFFFF00u}, Case{'G', 0x0000FFu, 0xFF8080u},
          Case{'a', 0x008000u, 0x00FF00u}, Case{'N', std::nullopt, 0xC0C0C0u}, Case{'-', std::nullopt, 0xC0C0C0u}}) {
        EXPECT_EQ(BaseColour(c.letter), c.base) << c.letter;
        EXPECT_EQ(ComparisonColumnColour(c.letter), c.column) << c.letter;
    }
}

TEST(EditorTooShortScreen, ReportNamesTheIdsOrSaysThereAreNone) {
    EXPECT_EQ(TooShortReport("s3,s7", "2024-01-02-03-04-05"), "RunTime BadID\r\n2024-01-02-03-04-05: s3,s7\r\n");
    EXPECT_EQ(TooShortReport("", "2024-01-02-03-04-05"),
              "RunTime BadID\r\n2024-01-02-03-04-05: There is no too short sequence!\r\n");
    // Unaligned records: the short outlier by length; aligned ones: the record whose gaps cost columns.
    SequenceSet lengths;
    for (int i = 1; i <= 8; ++i) lengths.AddRecord("long" + std::to_string(i), std::string(300 + i, 'A'));
    lengths.AddRecord("stub", std::string(40, 'A'));
    EXPECT_EQ(TooShortIds(lengths, false, nullptr), "stub");
    SequenceSet aligned;
    for (int i = 1; i <= 8; ++i) aligned.AddRecord("full" + std::to_string(i), std::string(200, 'C'));
    aligned.AddRecord("gappy", std::string(100, 'C') + std::string(100, '-'));
    EXPECT_EQ(TooShortIds(aligned, true, nullptr), "gappy");
}

TEST(EditorExtraction, RangeListsAsTyped) {
    struct Expected { std::string text; long long start, length; };
    struct Case { const char* list; std::vector<Expected> ranges; };
    const Case cases[] = {
        {"1-100,5-50,65", {{"1-100", 1, 100}, {"5-50", 5, 46}, {"65", 65, 1}}},
        {"10-5", {{"10-5", 10, -4}}},           // passed on as it is
        {"1,,5,", {{"1", 1, 1}, {"5", 5, 1}}},  // empty elements are skipped
        {" 3 - 7", {{" 3 - 7", 3, 5}}},         // blanks stay in the name
        {"1-2-3", {{"1-2-3", 1, 1}}},           // not two ends: the first number alone
        {"", {}},
        // Ends as large as 64 bits hold: the length is held there instead of overflowing.
        {"0-9223372036854775807", {{"0-9223372036854775807", 0, 9223372036854775807LL}}},
        {"1-9223372036854775807", {{"1-9223372036854775807", 1, 9223372036854775807LL}}},
        {"9223372036854775807-0", {{"9223372036854775807-0", 9223372036854775807LL, -9223372036854775806LL}}},
    };
    for (const Case& c : cases) {
        const std::vector<ColumnRange> ranges = ParseColumnRanges(c.list);
        ASSERT_EQ(ranges.size(), c.ranges.size()) << c.list;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].text, c.ranges[i].text);
            EXPECT_EQ(ranges[i].start, c.ranges[i].start) << c.list;
            EXPECT_EQ(ranges[i].length, c.ranges[i].length) << c.list;
        }
    }
    EXPECT_EQ(ExtractionFileName("1-100"), "Extract-1-100.fasta");
    EXPECT_EQ(ExtractionFileName("../1"), "Extract-.._1.fasta");
}

// A range up to the largest typed number takes every column from its start.
TEST(EditorExtraction, ARangeToTheLargestNumberTakesTheRestOfEachRecord) {
    TempFolder folder;
    const SequenceSet set = MakeSet({{"s1", "ACGTACGTAC"}, {"s2", "TTTTT"}});
    RecordingReporter reporter;
    EXPECT_EQ(ExtractColumnRanges(set, ParseColumnRanges("3-9223372036854775807"), folder.path() + "/", reporter), 1);
    EXPECT_EQ(ReadBytes(folder.file("Extract-3-9223372036854775807.fasta")), ">s1\r\nGTACGTAC\r\n>s2\r\nTTT\r\n");
}

TEST(EditorExtraction, WritesEachRangeAndGoesOnPastAFailure) {
    TempFolder folder;
    const std::string out = folder.path() + "/";
    const SequenceSet set = MakeSet({{"s1 one", "ACGTACGTAC"}, {"s2", "TTTTT"}});
    // A folder stands where the second range's file would go, so that file cannot be written.
    std::filesystem::create_directory(out + "Extract-bad.fasta");
    const std::vector<ColumnRange> ranges = {{"2-4", 2, 3}, {"bad", 1, 1}, {"9", 9, 1}};
    RecordingReporter reporter;
    EXPECT_EQ(ExtractColumnRanges(set, ranges, out, reporter), 2);
    EXPECT_EQ(ReadBytes(out + "Extract-2-4.fasta"), ">s1 one\r\nCGT\r\n>s2\r\nTTT\r\n");
    EXPECT_EQ(ReadBytes(out + "Extract-9.fasta"), ">s1 one\r\nA\r\n>s2\r\n\r\n");
    const std::regex logged(R"(\[\d{4}(-\d\d){5}\]: \(2-4\) Extracted and Saved to\r\n    .*Extract-2-4\.fasta\r\n)"
                            R"(\d{4}(-\d\d){5}: Error: not a regular file .*Extract-bad\.fasta\r\n)"
                            R"(\[.*\]: \(9\) Extracted and Saved to\r\n    .*Extract-9\.fasta\r\n)");
    EXPECT_TRUE(std::regex_match(reporter.logText, logged)) << reporter.logText;
    EXPECT_EQ(reporter.statuses.back(), "Info: Extraction for 9 Done.");

    // A cancel leaves no file of the range it stopped in.
    std::filesystem::remove(out + "Extract-2-4.fasta");
    RecordingReporter stopping;
    stopping.cancelAfterChecks = 2;
    EXPECT_EQ(ExtractColumnRanges(set, ranges, out, stopping), 0);
    EXPECT_FALSE(std::filesystem::exists(out + "Extract-2-4.fasta"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);  // the folder and Extract-9
}

TEST(EditorStatistics, GcBarsAreLabelledByTheFirstWordOfTheName) {
    const SequenceSet set = MakeSet({{"seq1 Homo sapiens", "GGCC"}, {"seq2", "AT-GC"}, {"empty", "---"}});
    const std::vector<GcBar> bars = GcContentBars(set);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].label, "seq1");
    EXPECT_FLOAT_EQ(bars[0].percent, 100.0f);
    EXPECT_FLOAT_EQ(bars[1].percent, 50.0f);
    EXPECT_FLOAT_EQ(bars[2].percent, 0.0f);
}

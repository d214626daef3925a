/*
 * Compares two FASTA alignments with CompareTwoAlignments and checks the Cmp2AlignResult fields.
 * These are the shared records, the conserved columns given as 1st-file indexes in the 2nd file's
 * column order, the grid letters, the uniform flags, the proportion, the results text, the log and
 * the error texts. AlignmentSizeOf and ResidueCellColor are tested as well. The fixture writes
 * both inputs as 1.fas and 2.fas on every call, so looped cases overwrite them, and its single
 * reporter makes statuses.back() the latest message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "batch/cmp2align/Cmp2AlignRun.h"
#include "model/basics/NumberText.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
// The conserved columns as the grid shows them: one text per shared record.
std::vector<std::string> GridRows(const Cmp2AlignResult& result) {
    std::vector<std::string> rows;
    for (size_t row = 0; row < result.sharedIds.size(); ++row) {
        std::string letters;
        for (size_t k = 0; k < result.conservedColumns.size(); ++k) letters += result.Letter(row, k);
        rows.push_back(letters);
    }
    return rows;
}

class Cmp2AlignRunTest : public ::testing::Test {
protected:
    Cmp2AlignResult Compare(const std::string& first, const std::string& second) {
        // folder.write returns the path it wrote, so both files exist before the comparison
        // starts.
        return CompareTwoAlignments(folder.write("1.fas", first), folder.write("2.fas", second), reporter);
    }
    TempFolder folder;
    RecordingReporter reporter;
};
}  // namespace

TEST_F(Cmp2AlignRunTest, IdenticalAlignmentsConserveEveryColumn) {
    const std::string alignment = ">s1\nAC-T\n>s2\nAG-T\n";
    const Cmp2AlignResult result = Compare(alignment, alignment);
    ASSERT_TRUE(result.ok) << result.error;
    // Each column appears as its records' residue counts joined by '-'. For "AC-T" and "AG-T",
    // column 0 gives "1-1-", the gap column "0-0-" and T, the third residue in both, "3-3-". This
    // is why AC versus AG still counts as the same column.
    EXPECT_EQ(result.resultsText,
              "==>There are 2 IDs shared:\r\n>s1\r\n>s2\r\n"
              "1-1-\r\n2-2-\r\n0-0-\r\n3-3-\r\n\r\n"
              "1-1-\r\n2-2-\r\n0-0-\r\n3-3-\r\n\r\n"
              "1-1-\r\n2-2-\r\n0-0-\r\n3-3-\r\n"
              "Raw 1 columns: 4\r\nRaw 2 columns: 4\r\nSame columns: 4\r\n");
    // The proportion is conserved columns times 200 over both files' columns: 4 x 200 / 8 = 100.
    EXPECT_EQ(FormatSingle(result.proportion), "100");
    EXPECT_EQ(GridRows(result), (std::vector<std::string>{"AC-T", "AG-T"}));
    // Column 1 holds C and G, so it is not uniform, while the all-gap column counts as uniform.
    EXPECT_EQ(result.uniform, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(reporter.statuses.back(), "Info: Identification completed!");
    // Each log line starts with a bracketed timestamp matched only by digit shape, so the test
    // checks only the messages and their order.
    const std::string step = R"(\[\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\]: ==>)";
    EXPECT_TRUE(std::regex_match(
        reporter.logText,
        std::regex(step + "Reading the 1st Fasta file:\r\n" + step + "Reading the 2nd Fasta file:\r\n" + step +
                   "Extracting the shared IDs between them:\r\n" + step + "Counting column-matrix for each file:\r\n" +
                   step + "Identifying same columns between them:\r\n" + step +
                   "Displaying the overlapped regions between them\r\n" + step + "Done!\r\n")))
        << reporter.logText;
}

TEST_F(Cmp2AlignRunTest, AMovedGapBreaksTheColumnsBetweenItsPlaces) {
    // s2's gap moves from column 2 to column 5: columns 2 to 5 pair other residues now.
    const Cmp2AlignResult result = Compare(">s1\nACGTAC\n>s2\nA-GTAC\n", ">s1\nACGTAC\n>s2\nAGTA-C\n");
    ASSERT_TRUE(result.ok) << result.error;
    // Only columns 0 and 5 keep the same residue counts in both files: 2 x 200 / 12 gives 33.3333.
    EXPECT_EQ(result.conservedColumns, (std::vector<size_t>{0, 5}));
    EXPECT_EQ(GridRows(result), (std::vector<std::string>{"AC", "AC"}));
    EXPECT_EQ(result.columns1, 6u);
    EXPECT_EQ(result.columns2, 6u);
    EXPECT_EQ(FormatSingle(result.proportion), "33.3333");
}

TEST_F(Cmp2AlignRunTest, OnlySharedRecordsCountAndCaseDoesNot) {
    // "x" is only in the 1st file and "y" only in the 2nd; the 2nd file's order sets the rows; its
    // second "b" record is ignored. Columns that only x or y fill are all gaps for the shared records.
    const Cmp2AlignResult result =
        Compare(">a\nac-gt\n>x\nTTTTT\n>b\nAC-GA\n", ">b\nACG-A\n>y\nGGGGG\n>a\nacg-t\n>b\nTTTTT\n");
    ASSERT_TRUE(result.ok) << result.error;
    // Shared ids keep their leading '>'.
    EXPECT_EQ(result.sharedIds, (std::vector<std::string>{">b", ">a"}));
    // Column 3 of the 1st (gap in both) matches column 4 of the 2nd; it is uniform and shows '-'.
    EXPECT_EQ(result.conservedColumns, (std::vector<size_t>{0, 1, 3, 2, 4}));
    EXPECT_EQ(GridRows(result), (std::vector<std::string>{"ACG-A", "ACG-T"}));
    // Only the last column differs, A against t. The lowercase a, c and g match their capitals, so
    // case does not count.
    EXPECT_EQ(result.uniform, (std::vector<bool>{true, true, true, true, false}));
    // The all-gap column appears in the results text as "0-0-".
    EXPECT_NE(result.resultsText.find("\r\n0-0-\r\n"), std::string::npos);
    // The conserved columns are written as FASTA under the shared names with CRLF line ends, in
    // the same rows as the grid.
    EXPECT_EQ(ConservedColumnsFasta(result), ">b\r\nACG-A\r\n>a\r\nACG-T\r\n");
}

TEST_F(Cmp2AlignRunTest, ProportionCountsTheSameColumnsOfBothAlignments) {
    // 3 conserved columns of 4 and 5: 3 x 200 / 9.
    const Cmp2AlignResult result = Compare(">a\nACGT\n>b\nACGT\n", ">a\nACG-T\n>b\nACGT-\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.conservedColumns.size(), 3u);
    EXPECT_EQ(FormatSingle(result.proportion), "66.6667");
    EXPECT_NE(result.resultsText.find("Raw 1 columns: 4\r\nRaw 2 columns: 5\r\nSame columns: 3\r\n"),
              std::string::npos);
}

TEST_F(Cmp2AlignRunTest, FilesThatAreNoAlignmentsOrShareNoRecordStopTheRun) {
    const std::string good = ">a\nAC-T\n>b\nACGT\n";
    struct Case {
        const char* what;
        std::string first, second, error;
        bool bothRead;
    };
    // bothRead is true only in the last case, where both files parsed as alignments and the
    // failure comes later, from sharing no id.
    const Case cases[] = {
        {"one record", ">a\nACGT\n", good,
         "Info: Error! Sequence number is less than 2, or the 1st input file is not in FASTA format!", false},
        {"no FASTA", good, "ACGT\nACGT\n",
         "Info: Error! Sequence number is less than 2, or the 2nd input file is not in FASTA format!", false},
        {"no letters", ">a\n>b\n", good,
         "Info: Error! Sequence number is less than 2, or the 1st input file is not in FASTA format!", false},
        {"ragged records", good, ">a\nACGT\n>b\nACG\n",
         "Info: Error! The 2nd input file is not an alignment: b differs in length from the first sequence!", false},
        // A bare '>' names a record "": its different length must still be caught, or the column
        // comparison reads past its end.
        {"ragged record without a name", ">a\n" + std::string(40, 'A') + "\n>\n" + std::string(20, 'A') + "\n",
         ">a\n" + std::string(40, 'A') + "\n>\n" + std::string(40, 'A') + "\n",
         "Info: Error! The 1st input file is not an alignment: record 2 (no name) differs in length from the first "
         "sequence!",
         false},
        {"nothing shared", good, ">c\nACGT\n>d\nACGT\n", "Info: Error! The 2 alignments share no sequence ID!", true},
    };
    for (const Case& c : cases) {
        const Cmp2AlignResult result = Compare(c.first, c.second);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(reporter.statuses.back(), c.error) << c.what;
        EXPECT_EQ(result.bothRead, c.bothRead) << c.what;
        EXPECT_TRUE(result.conservedColumns.empty()) << c.what;
    }
    // Even with no shared id, the results text still carries its header with a count of 0.
    EXPECT_EQ(Compare(">c\nAC\n>d\nAC\n", good).resultsText, "==>There are 0 IDs shared:\r\n");
}

// A file that cannot be read is no file without records: the comparison and the side label say so.
TEST(Cmp2AlignRun, AFileThatCannotBeReadIsToldApartFromOneWithoutRecords) {
    TempFolder folder;
    const std::string good = folder.write("good.fas", ">a\nACGT\n>b\nACGT\n");
    const std::string locked = folder.write("locked.fas", ">a\nACGT\n>b\nACGT\n");
    // chmod 0 removes every permission bit from the file, so opening it fails.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    RecordingReporter reporter;
    ScopedNoFileOverride asAnyUser;
    EXPECT_EQ(CompareTwoAlignments(locked, good, reporter).error,
              "Info: Error! The 1st input file cannot be read: " + locked);
    EXPECT_EQ(CompareTwoAlignments(good, locked, reporter).error,
              "Info: Error! The 2nd input file cannot be read: " + locked);
    // An unreadable file and a missing file both give no size. An empty but readable file gives a
    // size with 0 records, which keeps the two cases apart.
    EXPECT_EQ(AlignmentSizeOf(locked), std::nullopt);
    EXPECT_EQ(AlignmentSizeOf(folder.file("missing.fas")), std::nullopt);
    const auto empty = AlignmentSizeOf(folder.write("empty.fas", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->records, 0);
}

TEST(Cmp2AlignRun, CellColoursAndSideSizes) {
    // Gap and 'N' both map to white.
    const std::pair<char, std::uint32_t> colours[] = {
        {'A', 0x00FF00}, {'T', 0x0000FF}, {'G', 0xFF0090}, {'C', 0xFF0000}, {'-', 0xFFFFFF}, {'N', 0xFFFFFF}};
    for (const auto& [letter, colour] : colours) EXPECT_EQ(ResidueCellColor(letter), colour) << letter;

    TempFolder folder;
    // Records are counted by their '>' lines, and length comes from the first record across its
    // lines: "AC-" plus "GT" is 5, although b has 1 letter and c has none.
    const std::optional<AlignmentSize> size = AlignmentSizeOf(folder.write("a.fas", ">a\nAC-\nGT\n>b\nA\n>c\n"));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->records, 3);
    EXPECT_EQ(size->length, 5);
}

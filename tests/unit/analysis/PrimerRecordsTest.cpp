/*
 * Checks how primer text is handled: splitting typed or FASTA text into named templates, building
 * a Primer3 input record from a template and settings text, turning Primer3's tag=value output
 * into pair rows, and saving rows as tab-separated lines. Primer3 output goes through
 * ReadPrimer3Values first, and its map is what PrimerPairRows takes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/primer/PrimerRecords.h"
#include "support/TempFolder.h"

namespace {
// Reads a data file from the source tree's tests/data folder as raw bytes.
std::string Fixture(const char* name) { return ReadBytes(std::string(CORVIDANE_SOURCE_DIR) + "/tests/data/" + name); }
}  // namespace

TEST(PrimerTemplates, BareTextIsOneTemplateAndFastaTextOneTemplatePerRecord) {
    TempFolder scratch;
    struct Case {
        const char* what;
        std::string text;
        std::vector<PrimerTemplate> expected;
    };
    // Bare text becomes one template under the given name "now". Dashes, spaces and the
    // ideographic space are dropped, case is kept, and line ends join the lines. A '>' anywhere
    // makes the text FASTA, so the first case gives "acgtACGTTTGGCCA" and the third gives no
    // template.
    const Case cases[] = {
        {"bare lines joined, blanks and gaps gone", "acgt-ACGT\r\nTT GG\u3000CC\n--A", {{"now", "acgtACGTTTGGCCA"}}},
        {"records by whole header",
         ">gene one desc\r\nAC-GT\r\naa\r\n  >two\nTT\n",
         {{"gene one desc", "ACGTaa"}, {"two", "TT"}}},
        {"'>' inside a line makes FASTA, text before a header is dropped", "ACGT>x\nGG\n", {}},
        {"empty box", "", {{"now", ""}}},
    };
    for (const Case& c : cases) {
        const auto templates = ReadPrimerTemplates(c.text, "now", scratch.path());
        ASSERT_TRUE(templates) << c.what;
        EXPECT_EQ(*templates, c.expected) << c.what;
    }
    // Every read above used the scratch folder, and none left its file behind.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));  // the scratch file is gone
    // A scratch location whose folder does not exist makes the read fail rather than give
    // templates.
    EXPECT_FALSE(ReadPrimerTemplates(">a\nAC\n", "now", scratch.file("missing")));
}

TEST(Primer3InputRecords, SequenceLineEndsInTheSettingsEmptyLineAndTheRecordEndsWithEquals) {
    const PrimerTemplate gene{"gene one", "ACGT"};
    // The two sequence lines always end in CR LF. Settings without a leading line end get one, and
    // settings without a closing "=" line get "\r\n=\r\n" appended.
    EXPECT_EQ(Primer3InputRecord(gene, "\r\nPRIMER_MIN_SIZE=18\r\n=\r\n"),
              "SEQUENCE_ID=gene one\r\nSEQUENCE_TEMPLATE=ACGT\r\nPRIMER_MIN_SIZE=18\r\n=\r\n");
    // A settings file edited by hand without its empty first line or its "=" line.
    EXPECT_EQ(Primer3InputRecord(gene, "PRIMER_MIN_SIZE=18"),
              "SEQUENCE_ID=gene one\r\nSEQUENCE_TEMPLATE=ACGT\r\nPRIMER_MIN_SIZE=18\r\n=\r\n");
    // An LF leading line end is used as it stands, and a closing "=" line that is already there is
    // not doubled.
    EXPECT_EQ(Primer3InputRecord(gene, "\nPRIMER_MIN_SIZE=18\n=\n\n"),
              "SEQUENCE_ID=gene one\r\nSEQUENCE_TEMPLATE=ACGT\nPRIMER_MIN_SIZE=18\n=\n\n");
}

TEST(Primer3Output, ThreePairsOfRealOutputGiveThreeRows) {
    const auto rows = PrimerPairRows(ReadPrimer3Values(Fixture("primer3-output.txt")));
    // Rows stop at the first pair number with no PRIMER_LEFT_n_SEQUENCE.
    ASSERT_EQ(rows.size(), 3u);  // asked for 3: PRIMER_LEFT_3_SEQUENCE is absent
    // Fields are the pair number, left and right sequences, left and right placement as
    // (start)length, two TMs, two GC values, and the product size.
    EXPECT_EQ(rows[0], (PrimerListRow{"0", "CGAAACTTGTTGGCCCAGTG", "TCAGACAGCGTCCTTGTTCC", "(33)20", "(351)20",
                                      "59.969", "59.966", "55.000", "55.000", "319"}));
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[2][0], "2");
    EXPECT_EQ(rows[2][4], "(520)20");
    EXPECT_EQ(rows[2][9], "488");
}

TEST(Primer3Output, KeysAndMissingTags) {
    // No left sequence for pair 0: nothing, whatever else is there.
    EXPECT_TRUE(
        PrimerPairRows(ReadPrimer3Values("PRIMER_LEFT_1_SEQUENCE=AAA\nPRIMER_RIGHT_0_SEQUENCE=CC\n=\n")).empty());
    // The first value of a repeated key wins, a value ends at a second '=', and a line without '='
    // is ignored.
    const auto values = ReadPrimer3Values(
        "PRIMER_LEFT_0_SEQUENCE=ACGT\r\nPRIMER_LEFT_0_SEQUENCE=TTTT\r\nPRIMER_LEFT_0_TM=a=b\nno equals here\n=\n");
    EXPECT_EQ(values.at("PRIMER_LEFT_0_SEQUENCE"), "ACGT");  // the first value stays
    EXPECT_EQ(values.at("PRIMER_LEFT_0_TM"), "a");           // text after a second '=' is dropped
    const auto rows = PrimerPairRows(values);
    ASSERT_EQ(rows.size(), 1u);
    // Missing tags give empty fields, and placements with nothing to place shrink to "(".
    EXPECT_EQ(rows[0], (PrimerListRow{"0", "ACGT", "", "(", "(", "a", "", "", "", ""}));
}

TEST(PrimerList, SavedTextHasOneLinePerRowWithNineTabs) {
    const PrimerListRow pair{"0", "AC", "GT", "(1)2", "(9)2", "60", "61", "50", "50", "10"};
    // A group row is "===>" plus its name, padded with nine tabs to ten fields like a pair row.
    // Each line ends in CR LF, and no rows give no text.
    EXPECT_EQ(PrimerListText({PrimerGroupRow("g1"), pair}),
              "===>g1\t\t\t\t\t\t\t\t\t\r\n0\tAC\tGT\t(1)2\t(9)2\t60\t61\t50\t50\t10\r\n");
    EXPECT_EQ(PrimerListText({}), "");
}

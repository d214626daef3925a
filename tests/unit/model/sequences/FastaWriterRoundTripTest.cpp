#include <gtest/gtest.h>

#include "batch/merge/MergeRun.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

// Every FASTA writer, fed records whose residues hold '>', writes a file that reads back as the
// records it meant to write: no residue line ever reads back as a header.

namespace {

// LF CR line ends: every line after the first begins with a CR, header lines too. Residues hold '>'
// at codon positions 2 and at the 61st letter, where the 60-letter wrap starts a line.
const std::string kInput = ">one\n\rA>CG>TA>CA\n\r>two\n\r" + std::string(60, 'C') + ">GT\n\r>three\n\rACGTACGTA\n\r";

struct Written {
    std::string path;
    std::vector<std::string> names;  // the records the writer meant to write, in order
    // Their residues, where the writer copies them unchanged; empty when it transforms them.
    std::vector<std::string> residues;
};

std::vector<std::string> NamesOf(const SequenceSet& set) {
    std::vector<std::string> names;
    for (const SequenceRecord& record : set.Records()) names.push_back(record.name.Text());
    return names;
}
std::vector<std::string> ResiduesOf(const SequenceSet& set) {
    std::vector<std::string> residues;
    for (const SequenceRecord& record : set.Records()) residues.emplace_back(record.sequence.Residues());
    return residues;
}

struct SaveFastaWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        EXPECT_TRUE(set.SaveFasta(temp.file("out.fasta")));
        return {temp.file("out.fasta"), NamesOf(set), ResiduesOf(set)};
    }
};
struct FastaTextWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        return {temp.write("out.fasta", set.ToFastaText()), NamesOf(set), ResiduesOf(set)};
    }
};
struct SortWriter {
    static Written Write(SequenceSet& set, const TempFolder&) {
        EXPECT_EQ(SortToFile(set, kSortByName), "");
        const std::vector<std::string> residues = ResiduesOf(set);
        return {PathWithoutExtension(set.SourcePath()) + ".sort.1.fasta", {"one", "three", "two"},
                {residues[0], residues[2], residues[1]}};
    }
};
struct SerialRenameWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        std::string prefix = "g";
        EXPECT_TRUE(RenameSerially(set, prefix, temp.file("out.fasta"), temp.file("out.map")));
        return {temp.file("out.fasta"), {"g_1", "g_2", "g_3"}, ResiduesOf(set)};
    }
};
struct GapColumnWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        EXPECT_TRUE(RemoveAllGapColumns(set, temp.file("out.fasta")));
        return {temp.file("out.fasta"), NamesOf(set), ResiduesOf(set)};
    }
};
struct CodonPositionWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        return {temp.write("out.fasta", SecondCodonPositions(set)), NamesOf(set), {}};
    }
};
struct ColumnRangeWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        EXPECT_TRUE(SaveColumnRangeFasta(set, 2, 5, temp.file("out.fasta")));
        return {temp.file("out.fasta"), NamesOf(set), {}};
    }
};
struct ConcatenationWriter {
    static Written Write(SequenceSet& set, const TempFolder& temp) {
        MergeOptions options{{{0, set.SourcePath()}, {1, set.SourcePath()}}, temp.file("out.fasta"), "one\ntwo\nthree"};
        RecordingReporter reporter;
        EXPECT_TRUE(ConcatenateByIds(options, reporter).written);
        std::vector<std::string> residues = ResiduesOf(set);
        for (std::string& text : residues) text += text;
        return {temp.file("out.fasta"), NamesOf(set), residues};
    }
};

template <typename Writer>
class FastaWriterRoundTrip : public ::testing::Test {};
using Writers = ::testing::Types<SaveFastaWriter, FastaTextWriter, SortWriter, SerialRenameWriter, GapColumnWriter,
                                 CodonPositionWriter, ColumnRangeWriter, ConcatenationWriter>;
TYPED_TEST_SUITE(FastaWriterRoundTrip, Writers);

}  // namespace

TYPED_TEST(FastaWriterRoundTrip, LoadSaveLoadKeepsEveryRecord) {
    TempFolder temp;
    SequenceSet set;
    ASSERT_TRUE(set.LoadFasta(temp.write("in.fas", kInput)));
    // The reader: a CR before '>' does not hide a header.
    ASSERT_EQ(NamesOf(set), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(set.Residues(1), "A>CG>TA>CA");

    const Written written = TypeParam::Write(set, temp);
    SequenceSet reloaded;
    ASSERT_TRUE(reloaded.LoadFasta(written.path));
    EXPECT_EQ(NamesOf(reloaded), written.names) << ReadBytes(written.path);
    if (!written.residues.empty()) {
        EXPECT_EQ(ResiduesOf(reloaded), written.residues) << ReadBytes(written.path);
    }
    for (const SequenceRecord& record : reloaded.Records())
        EXPECT_FALSE(record.sequence.Residues().starts_with('>')) << record.name.Text();
}

// Residues that begin with '>' (a column range, a codon position of such letters) leave them out:
// written, they would start a false record.
TEST(FastaRecordWriter, ResidueLinesNeverBeginWithAHeaderMark) {
    struct Case { std::string residues, line; };
    const Case cases[] = {{">AC", "AC"},    {">>A>", "A>"}, {"A>", "A>"}, {">", ""},
                          {" >A", "A"},     {"\r>A", "A"},  {"\xE3\x80\x80>A", "A"}, {"> >A", "A"},
                          {"", ""},         {" A", " A"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FastaResidueLine(c.residues), c.line) << c.residues;
        std::string text;
        AppendFastaRecord(text, "n", c.residues);
        EXPECT_EQ(text, ">n\r\n" + c.line + "\r\n");
    }
}

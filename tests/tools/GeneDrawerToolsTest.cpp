#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/genedrawer/ExonPlacement.h"
#include "analysis/genedrawer/SequenceDrawingRun.h"
#include "model/FileHelpers.h"
#include "model/ProgramFolder.h"
#include "model/SequenceSet.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingReporter.h"

namespace fs = std::filesystem;

// The fixture's gene is 360 letters in lines of 40, so line k holds positions 40(k-1)+1..40k. Its
// exons, checked by hand against those lines:
//   exon1_group1 Yes  line 2 as it is                              41-80
//   exon2_group1 Yes  line 6, reverse complemented                 201-240
//   exonA_group2 No   lines 4-5 with 4 letters changed             121-200
//   exonB_group2 No   lines 7-8, "GGG" inserted after line 7,
//                     2 letters changed                            241-320
//   exonC_group3 No   line 1 from letter 31 to line 3 letter 10,
//                     3 letters changed, reverse complemented      31-90
//   exonD_group3 No   60 letters from nowhere in the gene          not placed
namespace {
const std::string kFixture = std::string(CORVIDANE_SOURCE_DIR) + "/tests/data/GeneDrawerSamples.fas";

SequenceSet Fixture() {
    SequenceSet set;
    set.LoadFasta(kFixture);
    return set;
}

// Points the program folder elsewhere for one test and puts it back.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& folder) : saved_(ProgramFolder()) { SetProgramFolder(folder); }
    ~ScopedProgramFolder() { SetProgramFolder(saved_); }

private:
    std::string saved_;
};
}  // namespace

TEST(GeneDrawerMafft, ExonsOfAnotherSampleArePlacedOnTheGenesPositions) {
    TestProgramFolder program;
    TempFolder work;
    const SequenceSet fixture = Fixture();
    const std::string gene = fixture.FindSequenceByName(std::string("whole_gene_seq"));
    ASSERT_EQ(gene.size(), 360u);

    struct Case {
        const char* exon;
        long long start, end;
    };
    for (const Case c : {Case{"exonA_group2 No", 121, 200}, Case{"exonB_group2 No", 241, 320},
                         Case{"exonC_group3 No", 31, 90}, Case{"exonD_group3 No", 0, 0}}) {
        const ExonPlacement placement =
            AlignExonToGene(gene, fixture.FindSequenceByName(std::string(c.exon)), {work.path(), nullptr});
        EXPECT_EQ(placement.start, c.start) << c.exon;
        EXPECT_EQ(placement.end, c.end) << c.exon;
        EXPECT_EQ(placement.message, c.start ? "" : kExonNotAligned) << c.exon;
    }
    // MAFFT writes lower case; the alignment that placed the last exon is its reverse complement's.
    SequenceSet aligned;
    ASSERT_TRUE(aligned.LoadFasta(work.file(kReversePairAlignmentFile)));
    EXPECT_EQ(aligned.Residues(1).substr(0, 10), "gtccctaatg");
}

TEST(GeneDrawerMafft, TheFixtureDrawsOneLinePerGroupByTextSearchAndAlignment) {
    TestProgramFolder program;
    TempFolder work;
    RecordingReporter reporter;
    const GeneModels models = PlaceExonGroups({ReadTextFile(kFixture), work.path()}, reporter);

    ASSERT_EQ(models.genes.size(), 3u);
    const std::vector<std::vector<long long>> starts = {{41, 201}, {121, 241}, {31}};
    const std::vector<std::vector<long long>> ends = {{80, 240}, {200, 320}, {90}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(models.genes[i].geneId, std::to_string(i + 1));
        EXPECT_EQ(models.genes[i].geneStart, 1);
        EXPECT_EQ(models.genes[i].geneLength, 360);
        EXPECT_EQ(models.genes[i].exonStarts, starts[i]) << "group " << i + 1;
        EXPECT_EQ(models.genes[i].exonEnds, ends[i]) << "group " << i + 1;
    }
    EXPECT_EQ(models.problems, std::vector<std::string>{std::string(kExonNotAligned) + " (exonD_group3 No)"});
    EXPECT_EQ(reporter.statuses.size(), 6u);
    EXPECT_TRUE(fs::is_empty(work.path()));  // the run's own folder is gone with its work files
}

TEST(GeneDrawerMafft, AMafftThatWritesNothingIsNamedAndNoStaleAlignmentIsRead) {
    // A "mafft" that exits 0 and writes nothing, as MAFFT does on input it cannot read.
    TempFolder program;
    fs::create_directories(program.file("tools/mafft"));
    fs::create_symlink("/bin/true", program.file("tools/mafft/mafft"));
    ScopedProgramFolder folder(program.path());

    TempFolder work;
    const std::string gene = "ACGTTGCAAGGCTTACGATCGGATCCA";
    const std::string stale = ">gene_seq\r\n" + gene + "\r\n>exon_seq\r\n" + gene + "\r\n";
    work.write(kPairAlignmentFile, stale);
    work.write(kReversePairAlignmentFile, stale);

    const ExonPlacement placement = AlignExonToGene(gene, gene.substr(5, 12), {work.path(), nullptr});
    EXPECT_FALSE(placement.placed());
    EXPECT_EQ(placement.message, std::string(kExonNotAligned) + " (MAFFT wrote no output to " +
                                     work.file(kPairAlignmentFile) + " (exit status 0))");
    EXPECT_FALSE(fs::exists(work.file(kPairAlignmentFile)));
    EXPECT_FALSE(fs::exists(work.file(kReversePairAlignmentFile)));
}

/*
 * Checks how exon sequences are placed on a gene sequence and gathered into gene models for
 * drawing. FindExonInGene searches the gene text on both strands, and PlacementFromPairAlignment
 * reads positions and a score from a two-record alignment. ParseExonName and GatherExonGroups sort
 * records by group and sample, and PlaceExonGroups runs all of it on a FASTA text, giving one
 * model per group. Same-sample exons are placed without MAFFT, while the others need it. Unplaced
 * exons are gathered into one problem line per reason, with one status per exon.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/genedrawer/ExonPlacement.h"
#include "analysis/genedrawer/SequenceDrawingRun.h"
#include "model/desktop/ProgramFolder.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"
#include "support/RecordingReporter.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempFolder.h"

namespace {
// A gene of 100 A's, a 50-letter exon at positions 101-150 and 60 T's: checked by hand, the exon's
// first letter is the 101st of the gene and its last the 150th.
const std::string kExon = "GGCATTCAGCGTTACCGATCGGATCCTTAGCAGCTAGGCTTACGATCGAC";
// The gene is 100 + 50 + 60 = 210 letters long, so positions 101-150 belong to the exon.
const std::string kGene = std::string(100, 'A') + kExon + std::string(60, 'T');

// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gene first, exon second, under the names the pair reader looks for.
SequenceSet PairOf(const std::string& gene, const std::string& exon) {
    SequenceSet set;
    set.AddRecord(kPairGeneName, gene);
    set.AddRecord(kPairExonName, exon);
    return set;
}

}  // namespace

TEST(ExonTextSearch, FindsTheExonOnEitherStrandIgnoringCase) {
    ASSERT_EQ(kExon.size(), 50u);
    struct Case {
        const char* what;
        std::string gene, exon;
        long long start, end;
    };
    // Positions are 1-based and inclusive, and 0 and 0 mean unplaced with kExonNotAligned. The
    // earliest hit wins, and a reverse-complement hit reports the forward span 101-150. Ten T's
    // first appear right after the exon, at 151-160.
    const Case cases[] = {
        {"forward", kGene, kExon, 101, 150},
        {"reverse complement only", kGene, ReverseComplementText(kExon), 101, 150},
        {"lower-case exon", kGene, Lower(kExon), 101, 150},
        {"lower-case reverse complement in a lower-case gene", Lower(kGene), Lower(ReverseComplementText(kExon)), 101,
         150},
        {"first of two occurrences", kGene + kExon, kExon, 101, 150},
        {"the first letters after the exon", kGene, std::string(10, 'T'), 151, 160},
        {"absent", kGene, "CCCCCCCCCC", 0, 0},
        {"empty exon", kGene, "", 0, 0},
        {"empty gene", "", kExon, 0, 0},
    };
    for (const Case& c : cases) {
        const ExonPlacement placement = FindExonInGene(c.gene, c.exon);
        EXPECT_EQ(placement.start, c.start) << c.what;
        EXPECT_EQ(placement.end, c.end) << c.what;
        EXPECT_EQ(placement.message, c.start ? "" : kExonNotAligned) << c.what;
        EXPECT_EQ(placement.placed(), c.start > 0) << c.what;
    }
}

TEST(ExonPairAlignment, PositionsCountGeneLettersNotAlignmentColumns) {
    struct Case {
        const char* what;
        std::string gene, exon;
        long long start, end;
    };
    // Positions count gene letters and skip gene gaps. In the insertion case the exon's first
    // letter sits over G, the third gene letter, and its last over C, the sixth, giving 3-6. An
    // exon starting in a gene gap takes the next gene letter (4). One running past the gene's end
    // takes the last gene letter before it (6).
    const Case cases[] = {
        {"inside the gene", "ACGTACGTAC", "---TACG---", 4, 7},
        {"insertion in the exon: gene gaps are not positions", "ACGT--ACGT", "--GTTTAC--", 3, 6},
        {"exon starting inside a gene gap", "ACG--TACGT", "---AATA---", 4, 5},
        {"over the gene's end", "ACGTAC----", "----ACGTAC", 5, 6},
        {"no exon letter", "ACGTACGTAC", "----------", 0, 0},
    };
    for (const Case& c : cases) {
        const auto placement = PlacementFromPairAlignment(PairOf(c.gene, c.exon));
        ASSERT_TRUE(placement) << c.what;
        EXPECT_EQ(placement->start, c.start) << c.what;
        EXPECT_EQ(placement->end, c.end) << c.what;
    }
    // A set without an exon record gives no placement at all, unlike an all-gap exon, which gives
    // 0 and 0.
    SequenceSet onlyGene;
    onlyGene.AddRecord(kPairGeneName, std::string("ACGT"));
    EXPECT_FALSE(PlacementFromPairAlignment(onlyGene));
}

// The exon covers the 100 A's. Fifteen g mismatches leave 85 of 100 letters matching, a score of
// 0.85 that passes, while 16 give 0.84, which fails. Start 51 and end 150 are the A run inside the
// 200-letter gene.
TEST(ExonPairAlignment, ScoreOf85HundredthsIsAcceptedAnd84IsNot) {
    const std::string gene = std::string(50, 'C') + std::string(100, 'A') + std::string(50, 'C');
    auto scored = [&](int mismatches) {
        std::string exon = std::string(50, '-') + std::string(100, 'A') + std::string(50, '-');
        for (int i = 0; i < mismatches; ++i) exon[50 + static_cast<size_t>(i)] = 'g';
        return PlacementFromPairAlignment(PairOf(gene, exon));
    };
    const auto at85 = scored(15);
    const auto at84 = scored(16);
    ASSERT_TRUE(at85 && at85->score && at84 && at84->score);
    EXPECT_FLOAT_EQ(*at85->score, 0.85f);
    EXPECT_TRUE(PairScoreAccepted(at85->score));
    EXPECT_EQ(at85->start, 51);
    EXPECT_EQ(at85->end, 150);
    EXPECT_FALSE(PairScoreAccepted(at84->score));
    EXPECT_FALSE(PairScoreAccepted(std::nullopt));  // MAFFT wrote nothing to score
}

TEST(ExonNames, GroupNumberAndSampleComeFromTheWholeName) {
    struct Case {
        const char* name;
        bool matches;
        const char* group;
        bool sameSample;
    };
    // The whole name must read as some text, "_group", a number, whitespace and a word. "group"
    // matches without regard to case, the number is kept as written ("01"), and the last "_group"
    // wins. Only a final word of exactly "Yes" marks the same sample.
    const Case cases[] = {
        {"exon_1_group1 Yes", true, "1", true},
        {"exon_1_GROUP2     Yes", true, "2", true},
        {"exon_3_group12\tNo", true, "12", false},
        {"exon_1_group1 yes", true, "1", false},  // only "Yes" is the same sample
        {"exon_1_group1 Yes please", true, "1", false},
        {"exon_1_group01 No", true, "01", false},
        {"x_group1_group2 No", true, "2", false},
        {"exon_1_group1", false, "", false},  // nothing after the number
        {"exon_1_group1Yes", false, "", false},
        {"my exon_group1 Yes", false, "", false},  // the whole name must match
        {"_group1 Yes", false, "", false},
        {"whole_gene_seq", false, "", false},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseExonName(c.name);
        ASSERT_EQ(parsed.has_value(), c.matches) << c.name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->group, c.group) << c.name;
        EXPECT_EQ(parsed->sameSample, c.sameSample) << c.name;
    }
}

// Groups keep the order of their first exon, so 2 precedes 1. Records that are neither exons nor
// the gene are skipped, and two records with one name stay separate exons.
TEST(ExonNames, GroupsKeepTheOrderOfTheirFirstExonAndEachRecordItsOwnResidues) {
    SequenceSet set;
    set.AddRecord("exon_1_group2 No", std::string("AAA"));
    set.AddRecord("whole_gene_seq", std::string("ACGTACGT"));
    set.AddRecord("exon_1_group1 Yes", std::string("CCC"));
    set.AddRecord("notes", std::string("GGG"));
    set.AddRecord("exon_2_group2 No", std::string("TTT"));
    set.AddRecord("exon_1_group2 No", std::string("GGA"));
    set.AddRecord("whole_gene_seq", std::string("TTTT"));

    const ExonGroups groups = GatherExonGroups(set);
    EXPECT_TRUE(groups.hasGene);
    EXPECT_EQ(groups.gene, "ACGTACGT");  // the first gene record counts
    ASSERT_EQ(groups.groups.size(), 2u);
    EXPECT_EQ(groups.groups[0].group, "2");
    ASSERT_EQ(groups.groups[0].exons.size(), 3u);
    EXPECT_EQ(groups.groups[0].exons[1].residues, "TTT");
    EXPECT_EQ(groups.groups[0].exons[2].residues, "GGA");
    EXPECT_FALSE(groups.groups[0].exons[0].sameSample);
    EXPECT_EQ(groups.groups[1].group, "1");
    EXPECT_TRUE(groups.groups[1].exons[0].sameSample);
}

// The gene record spans two CRLF lines and is joined into 210 letters, giving each model start 1
// and length 210. The group2 exon is the reverse complement of exon letters 11-30, so it lands at
// 111-130. Statuses come per exon in group order, group 1's three and then group 2's one, not in
// record order.
TEST(SequenceDrawingRun, SameSampleExonsArePlacedAndTheUnplacedNamedByReason) {
    TempFolder work;
    const std::string text = ">whole_gene_seq\r\n" + kGene.substr(0, 120) + "\r\n" + kGene.substr(120) +
                             "\r\n>exon_1_group1 Yes\r\n" + kExon +
                             "\r\n>exon_2_group1 Yes\r\nCCCCCCCC\r\n"
                             ">exon_1_group2 Yes\r\n" +
                             ReverseComplementText(kExon.substr(10, 20)) + "\r\n>exon_9_group1 Yes\r\nGGGGGGGG\r\n";
    RecordingReporter reporter;
    const GeneModels models = PlaceExonGroups({text, work.path()}, reporter);

    ASSERT_EQ(models.genes.size(), 2u);
    EXPECT_EQ(models.genes[0].geneId, "1");
    EXPECT_EQ(models.genes[0].geneStart, 1);
    EXPECT_EQ(models.genes[0].geneLength, 210);
    EXPECT_EQ(models.genes[0].exonStarts, std::vector<long long>{101});
    EXPECT_EQ(models.genes[0].exonEnds, std::vector<long long>{150});
    EXPECT_EQ(models.genes[1].exonStarts, std::vector<long long>{111});
    EXPECT_EQ(models.genes[1].exonEnds, std::vector<long long>{130});
    // Exons of one group left unplaced for the same reason share one line, named in record order.
    EXPECT_EQ(models.problems,
              std::vector<std::string>{std::string(kExonNotAligned) + " (exon_2_group1 Yes, exon_9_group1 Yes)"});
    EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: ", "Info: " + std::string(kExonNotAligned),
                                                           "Info: " + std::string(kExonNotAligned), "Info: "}));
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));  // the work files went with the run
}

// Each input missing a gene record, gene residues or a well-named exon gives no models and exactly
// one problem. "exon_1" without a group does not count as an exon, and text without a FASTA header
// reads as having no gene.
TEST(SequenceDrawingRun, MissingGeneOrExonsOrMafftIsReported) {
    TempFolder work;
    RecordingReporter reporter;
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"no gene", ">exon_1_group1 Yes\r\nACGT\r\n", "no record named whole_gene_seq: nothing to draw"},
        {"empty gene", ">whole_gene_seq\r\n>exon_1_group1 Yes\r\nACGT\r\n",
         "the record whole_gene_seq has no residues"},
        {"no exon", ">whole_gene_seq\r\nACGT\r\n>exon_1\r\nACGT\r\n",
         "no exon records: name them like exon_1_group1 Yes (same sample) or exon_1_group2 No"},
        {"not FASTA", "ACGT\r\n", "no record named whole_gene_seq: nothing to draw"},
    };
    for (const Case& c : cases) {
        const GeneModels models = PlaceExonGroups({c.text, work.path()}, reporter);
        EXPECT_TRUE(models.genes.empty()) << c.what;
        EXPECT_EQ(models.problems, std::vector<std::string>{c.problem}) << c.what;
    }

    // Without MAFFT the exons of other samples are reported; the gene's own are still drawn.
    TempFolder program;
    // Pointing the program folder at an empty one leaves MAFFT unavailable. The expected message
    // is taken from MissingAligner itself.
    ScopedProgramFolder noTools(program.path());
    const std::string missing = MissingAligner(Aligner::Mafft).value_or("runs");
    reporter.statuses.clear();
    const GeneModels models = PlaceExonGroups(
        {">whole_gene_seq\n" + kGene + "\n>e_group1 No\nACGT\n>e_group2 Yes\n" + kExon + "\n>f_group1 x\nGG\n",
         work.path()},
        reporter);
    // Group 1 holds only other-sample exons ("No" and "x"), so its model is kept with no exons.
    // Group 2's "Yes" exon is found by text search at 101.
    ASSERT_EQ(models.genes.size(), 2u);
    EXPECT_TRUE(models.genes[0].exonStarts.empty());
    EXPECT_EQ(models.genes[1].exonStarts, std::vector<long long>{101});
    EXPECT_EQ(models.problems, std::vector<std::string>{missing + " (e_group1 No, f_group1 x)"});
    EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: " + missing, "Info: " + missing, "Info: "}));
}

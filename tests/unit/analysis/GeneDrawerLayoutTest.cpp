/*
 * Checks the gene drawer from table file to pixels. Tab-separated lines become four-cell rows, and
 * GroupGeneRows gathers those rows per gene id into models with a gene start, a length and exon
 * lists. LayoutGene or LayoutGeneTable then turns each model into exon boxes and intron lines
 * inside a horizontal band. Bad rows, and genes that cannot be scaled, become text in a problems
 * list instead of stopping the run, and the tests pin those messages word for word.
 */
#include <gtest/gtest.h>

#include "analysis/genedrawer/GeneLayout.h"
#include "analysis/genedrawer/GeneTable.h"
#include "support/TempFolder.h"

// Readable failure messages for the pixel geometry.
void PrintTo(const PixelBox& b, std::ostream* os);
void PrintTo(const PixelLine& l, std::ostream* os);

// Prints a box as its top-left and bottom-right corners.
void PrintTo(const PixelBox& b, std::ostream* os) {
    *os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}
void PrintTo(const PixelLine& l, std::ostream* os) { *os << l.fromX << "->" << l.toX << " at y " << l.y; }

namespace {
using Rows = std::vector<GeneTableRow>;
// One gene spanning 1-1000 with exons at 1-200 and 501-700.
const Rows kOneGene = {{"Gene1", "gene", "1", "1000"}, {"Gene1", "exon", "1", "200"}, {"Gene1", "exon", "501", "700"}};
}  // namespace

// In the written text, the CRLF on line one is dropped and cells past the fourth are cut. The
// blank line still yields a row of four empty cells, and the three-cell line leaves End empty.
TEST(GeneTable, FileLinesBecomeRowsOfFourCells) {
    TempFolder folder;
    const std::string path =
        folder.write("table.txt", "G1\tgene\t1\t900\r\nG1\texon\t5\t80\textra\tmore\n\nG2\tCDS\t7\n");
    std::vector<GeneTableRow> rows;
    ASSERT_TRUE(ReadGeneTableFile(path, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].end, "900");  // CR dropped
    EXPECT_EQ(rows[1].geneId + "|" + rows[1].type + "|" + rows[1].start + "|" + rows[1].end, "G1|exon|5|80");
    EXPECT_EQ(rows[2].geneId + rows[2].type + rows[2].start + rows[2].end, "");  // empty line, empty row
    EXPECT_EQ(rows[3].start, "7");
    EXPECT_EQ(rows[3].end, "");

    std::vector<GeneTableRow> kept = {{"old", "gene", "1", "2"}};
    // A failed read returns false and neither clears nor appends to the caller's rows.
    EXPECT_FALSE(ReadGeneTableFile(folder.file("missing.txt"), kept));
    EXPECT_EQ(kept.size(), 1u);  // a file that cannot be read leaves the table as it was
}

// Types match without regard to case, so "GENE" and "Cds" count. Gene ids keep the order they
// first appear in, so B comes before A.
TEST(GeneTable, RowsAreGatheredPerGeneIdInOrderOfFirstRow) {
    const Rows rows = {{"B", "exon", "10", "20"},  {"A", "mRNA", "1", "50"}, {"B", "GENE", "5", "104"},
                       {"A", "Cds", "30", "40"},    {"B", "exon", "60", "70"}, {"A", "UTR", "1", "5"},
                       {"B", "gene", "1", "200"}};
    const GeneModels models = GroupGeneRows(rows);
    ASSERT_EQ(models.genes.size(), 2u);
    EXPECT_TRUE(models.problems.empty());
    const GeneModel& b = models.genes[0];
    EXPECT_EQ(b.geneId, "B");
    // B has two gene rows, 5-104 and then 1-200. The second sets start 1 and length 200 - 1 + 1 =
    // 200.
    EXPECT_EQ(b.geneStart, 1);  // the later gene row wins
    EXPECT_EQ(b.geneLength, 200);
    EXPECT_EQ(b.exonStarts, (std::vector<long long>{10, 60}));
    EXPECT_EQ(b.exonEnds, (std::vector<long long>{20, 70}));
    const GeneModel& a = models.genes[1];
    // A has no row typed gene, yet its length is 50, the span of its mRNA row 1-50.
    EXPECT_EQ(a.geneLength, 50);
    EXPECT_EQ(a.exonStarts, (std::vector<long long>{30}));  // the UTR row is ignored
}

// Row numbers in messages count from 1. The all-empty row and the intron without positions pass
// silently, and only the two exon rows with a missing or non-numeric position are reported. "
// 40bp" still reads as 40.
TEST(GeneTable, RowsWithoutPositionsAreReportedAndSkipped) {
    const Rows rows = {{"", "", "", ""},            {"G", "exon", "", "30"},  {"G", "exon", "12", "abc"},
                       {"G", "gene", "1", "100"},   {"G", "intron", "", ""},  {"G", "exon", " 40bp", "60"}};
    const GeneModels models = GroupGeneRows(rows);
    ASSERT_EQ(models.genes.size(), 1u);
    EXPECT_EQ(models.genes[0].exonStarts, (std::vector<long long>{40}));
    ASSERT_EQ(models.problems.size(), 2u);
    EXPECT_EQ(models.problems[0], "row 2 (G, exon) has no Start or End position");
    EXPECT_EQ(models.problems[1], "row 3 (G, exon) has no Start or End position");
}

TEST(GeneTable, PositionsBeyondAnyGenomeAreRefusedNotOverflowed) {
    // Start and End near the limits of 64 bits would overflow the gene length and the pixel offsets.
    const Rows rows = {{"G", "gene", "-9223372036854775808", "9223372036854775807"},
                       {"G", "exon", "1", "99999999999999999999"},
                       {"G", "exon", "1000000000000001", "1"},
                       {"H", "gene", "1", "1000000000000000"},
                       {"H", "exon", "-1000000000000000", "20"}};
    // H, at exactly minus and plus 1000000000000000, is kept. A Start or End past that magnitude
    // on either side drops its row with a message.
    const GeneDrawing drawing = LayoutGeneTable(rows, 597, 30);
    const std::vector<std::string> expected = {
        "row 1 (G, gene) has a Start or End beyond 1000000000000000 and is left out",
        "row 2 (G, exon) has a Start or End beyond 1000000000000000 and is left out",
        "row 3 (G, exon) has a Start or End beyond 1000000000000000 and is left out"};
    EXPECT_EQ(drawing.problems, expected);
    ASSERT_EQ(drawing.genes.size(), 1u);  // H, at the limits, is drawn
    EXPECT_EQ(drawing.genes[0].exons.size(), 1u);
}

TEST(GeneTable, GroupWithoutGeneRowSpansItsExons) {
    const GeneModels models = GroupGeneRows({{"G", "exon", "300", "400"}, {"G", "exon", "120", "150"}});
    ASSERT_EQ(models.genes.size(), 1u);
    EXPECT_FALSE(models.genes[0].hasGeneRow);
    EXPECT_EQ(models.genes[0].geneStart, 120);
    // Without a gene row, the span runs from the lowest exon start to the highest end: 400 - 120 +
    // 1 = 281.
    EXPECT_EQ(models.genes[0].geneLength, 281);
}

TEST(GeneLayout, OneGeneOnA597PixelBoard) {
    // With 5 pixels kept on each side, 1000 positions map onto 597 - 10 = 587 pixels. Position 700
    // lies 699 past the start, and 699 * 587 / 1000 ≈ 410, plus 5 gives 415. The intron sits at y
    // 25, the middle of the 10-40 band.
    const GeneDrawing drawing = LayoutGeneTable(kOneGene, 597, 30);
    ASSERT_EQ(drawing.genes.size(), 1u);
    const GeneLayout& gene = drawing.genes[0];
    EXPECT_EQ(gene.exons, (std::vector<PixelBox>{{5, 10, 122, 40}, {299, 10, 415, 40}}));
    EXPECT_EQ(gene.introns, (std::vector<PixelLine>{{122, 299, 25}}));
    // The gene's last position reaches about W - 5 (the single-precision scale rounds it down).
    EXPECT_EQ(GenePositionToX(1000, 1, 1000.0f / 587.0f), 591);
}

// From the cases, top = 10 + (k - 1) * (h + 10), bottom = top + h and middle = top + h / 2 in
// integer division. For k 2 and h 15 that gives 35, 50 and 42.
TEST(GeneLayout, BandsFollowTheGeneIndexAndHeight) {
    struct Case { int k, h, top, bottom, middle; };
    for (const Case c : {Case{1, 30, 10, 40, 25}, Case{2, 30, 50, 80, 65}, Case{3, 10, 50, 60, 55},
                         Case{2, 15, 35, 50, 42}}) {
        GeneModel gene{"G", true, 1, 100, {1}, {100}};
        const auto layout = LayoutGene(gene, 597, c.k, c.h);
        ASSERT_TRUE(layout) << c.k;
        EXPECT_EQ(layout->top, c.top) << "k " << c.k << " h " << c.h;
        EXPECT_EQ(layout->bottom, c.bottom) << "k " << c.k << " h " << c.h;
        EXPECT_EQ(layout->middle, c.middle) << "k " << c.k << " h " << c.h;
    }
}

// Introns link exons in the order listed, not by position, so a backwards table gives a line from
// x 415 to x 5.
TEST(GeneLayout, ExonsOutOfOrderAreJoinedInTableOrder) {
    GeneModel gene{"G", true, 1, 1000, {501, 1}, {700, 200}};
    const auto layout = LayoutGene(gene, 597, 1, 30);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->introns, (std::vector<PixelLine>{{415, 5, 25}}));  // runs backwards
}

// Zero (start 10, end 9) and Back (end before start) are refused with messages. Ok still gets band
// 3, with top 10 + 2 * 40 = 90, so a refused gene uses up its band.
TEST(GeneLayout, GenesThatCannotBeScaledAreReportedNotDivided) {
    const Rows rows = {{"Zero", "gene", "10", "9"}, {"Zero", "exon", "10", "12"},
                       {"Back", "gene", "500", "100"}, {"Ok", "gene", "1", "100"}};
    const GeneDrawing drawing = LayoutGeneTable(rows, 597, 30);
    ASSERT_EQ(drawing.genes.size(), 1u);
    EXPECT_EQ(drawing.genes[0].top, 90);  // "Ok" keeps its own third band
    ASSERT_EQ(drawing.problems.size(), 2u);
    EXPECT_EQ(drawing.problems[0], "gene Zero has no length (Start 10, length 0) and is not drawn");

    GeneModel gene{"G", true, 1, 100, {1}, {100}};
    // A width of 10 minus the two 5-pixel margins leaves nothing to scale onto, so no layout is
    // returned.
    EXPECT_FALSE(LayoutGene(gene, 10, 1, 30));  // no width to scale onto
    EXPECT_TRUE(LayoutGeneTable({}, 597, 30).genes.empty());
}

// Exon ends trillions of positions from a 10-position gene are held at minus and plus 1,000,000
// pixels.
TEST(GeneLayout, FarPositionsAreHeldOnAFiniteRange) {
    GeneModel gene{"G", true, 1, 10, {-4'000'000'000'000LL}, {4'000'000'000'000LL}};
    const auto layout = LayoutGene(gene, 597, 1, 30);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->exons[0].left, -1'000'000);
    EXPECT_EQ(layout->exons[0].right, 1'000'000);
}

// Leading spaces and trailing letters are tolerated. Empty, non-numeric, zero or negative text
// falls back to 30.
TEST(GeneLayout, BoxHeightFromTheHeightBox) {
    struct Case { const char* text; int height; };
    for (const Case c : {Case{"30", 30}, Case{"10", 10}, Case{" 45px", 45}, Case{"", 30}, Case{"abc", 30},
                         Case{"0", 30}, Case{"-5", 30}}) {
        EXPECT_EQ(BoxHeightFromText(c.text), c.height) << '"' << c.text << '"';
    }
}

TEST(GeneTable, ShippedDemoTableDrawsEveryGene) {
    std::vector<GeneTableRow> rows;
    ASSERT_TRUE(ReadGeneTableFile(std::string(CORVIDANE_SOURCE_DIR) + "/resources/data/DrawerDemo.txt", rows));
    const GeneDrawing drawing = LayoutGeneTable(rows, 597, kDefaultBoxHeight);
    EXPECT_EQ(drawing.genes.size(), 3u);
    EXPECT_TRUE(drawing.problems.empty());
}

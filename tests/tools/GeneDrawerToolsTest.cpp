#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "analysis/genedrawer/DrawingBoardWidget.h"
#include "analysis/genedrawer/ExonPlacement.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/genedrawer/SequenceDrawingRun.h"
#include "analysis/genedrawer/SequenceDrawingWidget.h"
#include "model/files/FileHelpers.h"
#include "model/desktop/ProgramFolder.h"
#include "model/sequences/SequenceSet.h"
#include "support/GeneDrawerFixture.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingReporter.h"
#include "support/ScopedProgramFolder.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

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
    EXPECT_TRUE(set.LoadFasta(kFixture)) << kFixture;
    return set;
}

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
    const GeneModels models = PlaceExonGroups({ReadTextFile(kFixture).text, work.path()}, reporter);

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
    // Each exon of another sample names itself while MAFFT places it, then reports its outcome.
    const std::string aligning = "Info: Aligning exon ";
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"Info: ", "Info: ", aligning + "3 of 6 with MAFFT: exonA_group2 No",
                                        "Info: ", aligning + "4 of 6 with MAFFT: exonB_group2 No",
                                        "Info: ", aligning + "5 of 6 with MAFFT: exonC_group3 No",
                                        "Info: ", aligning + "6 of 6 with MAFFT: exonD_group3 No",
                                        std::string("Info: ") + kExonNotAligned}));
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
    EXPECT_EQ(placement.message, std::string(kExonNotAligned) + " (MAFFT wrote no output for " +
                                     work.file(kPairAlignmentFile) + " (exit status 0))");
    EXPECT_FALSE(fs::exists(work.file(kPairAlignmentFile)));
    EXPECT_FALSE(fs::exists(work.file(kReversePairAlignmentFile)));
}

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kRed = 0xFFFF0000;

// MAFFT takes its time: each drawing may wait up to three minutes.
class GeneDrawerWindowMafft : public GeneDrawerFixture {
protected:
    void run() { GeneDrawerFixture::run(std::chrono::minutes(3)); }
};

std::vector<std::pair<long long, long long>> ExonsOf(const GeneModel& gene) {
    std::vector<std::pair<long long, long long>> exons;
    for (size_t i = 0; i < gene.exonStarts.size(); ++i) exons.emplace_back(gene.exonStarts[i], gene.exonEnds[i]);
    return exons;
}
}  // namespace

TEST_F(GeneDrawerWindowMafft, TheDemoDrawsEveryExonOfItsThreeSamples) {
    // The demo the build puts into the program folder.
    fs::create_directories(program.file("data"));
    fs::copy_file(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/data/DrawerDemo.fas",
                  program.file("data/DrawerDemo.fas"));
    Unit<QPushButton>(&window, "按钮10")->click();
    ASSERT_TRUE(WaitUntil([&] { return !page()->loading(); }));
    ASSERT_TRUE(page()->text()->toPlainText().startsWith(">whole_gene_seq\n"));
    run();

    // The positions the demo's generator prints for its 1056-letter gene; the second sample lacks
    // exon 2, the third has exons 1 and 4 only.
    const GeneModels& placed = *page()->placements();
    ASSERT_EQ(placed.genes.size(), 3u);
    using Exons = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(ExonsOf(placed.genes[0]), (Exons{{1, 126}, {298, 444}, {649, 759}, {919, 1056}}));
    EXPECT_EQ(ExonsOf(placed.genes[1]), (Exons{{1, 126}, {649, 759}, {919, 1056}}));
    EXPECT_EQ(ExonsOf(placed.genes[2]), (Exons{{1, 126}, {919, 1056}}));
    EXPECT_TRUE(placed.problems.empty());
    EXPECT_EQ(window.status(), "Info: Drew 3 groups, 9 exons.");

    // x = 5 + p * 882 / 1056: exon 2 (298-444) spans x 253..375, exon 3 (649-759) x 547..638.
    EXPECT_EQ(pixel(300, 25), kGreen);  // sample 1, y 10..40
    EXPECT_EQ(pixel(300, 65), kRed);    // sample 2: the intron over its missing exon 2
    EXPECT_EQ(pixel(300, 55), kWhite);
    EXPECT_EQ(pixel(600, 55), kGreen);
    EXPECT_EQ(pixel(600, 105), kRed);  // sample 3: one intron from exon 1 to exon 4
    EXPECT_EQ(pixel(800, 95), kGreen);
    EXPECT_EQ(pixel(450, 150), kWhite);
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮8")->isEnabled());

    dialogs->pathsToSave = {Q(data.file("demo.png"))};
    Unit<QPushButton>(&window, "按钮12")->click();
    const QImage saved(Q(data.file("demo.png")));
    EXPECT_EQ(saved.size(), QSize(892, 180));
    EXPECT_EQ(saved.pixel(300, 65), kRed);
}

TEST_F(GeneDrawerWindowMafft, HandCheckedFixtureByTextSearchAndByAlignment) {
    page()->text()->setPlainText(Q(ReadBytes(kFixture)));
    run();
    const GeneModels& placed = *page()->placements();
    ASSERT_EQ(placed.genes.size(), 3u);
    using Exons = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(ExonsOf(placed.genes[0]), (Exons{{41, 80}, {201, 240}}));    // text search
    EXPECT_EQ(ExonsOf(placed.genes[1]), (Exons{{121, 200}, {241, 320}}));  // MAFFT
    EXPECT_EQ(ExonsOf(placed.genes[2]), (Exons{{31, 90}}));
    EXPECT_EQ(
        window.status(),
        "Error: Not aligned successfully between geneSeq and exonSeq! (exonD_group3 No); drew 3 groups, 5 exons.");

    // x = 5 + p * 882 / 360: exon 121-200 spans x 301..495, exon 241-320 x 595..789.
    EXPECT_EQ(pixel(400, 65), kGreen);
    EXPECT_EQ(pixel(545, 65), kRed);
    EXPECT_EQ(pixel(700, 65), kGreen);
    EXPECT_EQ(pixel(700, 25), kWhite);  // sample 1 ends at 240 (x 593)
    EXPECT_EQ(pixel(150, 105), kGreen);
    EXPECT_EQ(pixel(300, 105), kWhite);
    // The run's work files went with it.
    EXPECT_TRUE(fs::is_empty(g_TempFolder));
}

TEST_F(GeneDrawerWindowMafft, ClosingMidRunStopsMafftAndLeavesNoWorkFiles) {
    auto* drawer = new GeneDrawerWindow;
    drawer->sequencePage()->text()->setPlainText(Q(ReadBytes(kFixture)));
    Unit<QPushButton>(drawer, "按钮8")->click();
    ASSERT_TRUE(drawer->sequencePage()->isRunning());
    // Wait until MAFFT works in the run's folder, then close the window under it.
    ASSERT_TRUE(WaitUntil([&] { return !fs::is_empty(g_TempFolder); }));
    delete drawer;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    EXPECT_TRUE(fs::is_empty(g_TempFolder));
}

/*
 * Tests the gene drawer window, which draws genes from a four-column table (gene id, feature,
 * start, end) or, on its sequences page, from FASTA text holding a whole gene and its exons. Each
 * gene or exon group gets its own horizontal band: exons become filled boxes in the exon colour,
 * and a line through the band's middle in the intron colour joins them. The expectations probe
 * single pixels of the 597 by 406 table board or the 892 by 180 sequences board. Height and colour
 * changes redraw at once from what was last placed, and saving writes the board in the format
 * named by the file's extension. The status text reports malformed rows, empty genes, unplaced
 * exons and how much was drawn.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <filesystem>

#include "analysis/genedrawer/DrawingBoardWidget.h"
#include "analysis/genedrawer/GeneDrawerHelpWindow.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/genedrawer/SequenceDrawingWidget.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/Sequence.h"
#include "support/GeneDrawerFixture.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedProgramFolder.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Opaque QRgb values as read back from the board. Colours set on the window are 0x00BBGGRR, so the
// intron default 0x0000FF reads back as kRed.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kRed = 0xFFFF0000;

class GeneDrawerWindowTest : public ::testing::Test {
protected:
    // Appends one table row per entry and fills all four cells; it does not draw by itself.
    void typeRows(const std::vector<std::array<const char*, 4>>& rows) {
        QTableWidget* table = window.table();
        for (const auto& cells : rows) {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int column = 0; column < 4; ++column)
                table->setItem(row, column,
                               new QTableWidgetItem(QString::fromUtf8(cells[static_cast<size_t>(column)])));
        }
    }
    // Reads the board image directly, so pixel checks need no visible screen.
    QRgb pixel(int x, int y) const { return window.board().pixel(x, y); }

    // The program folder and dialog stub are declared before the window so they exist when it is
    // built; data holds the files the tests write and save.
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    GeneDrawerWindow window;
};
}  // namespace

TEST_F(GeneDrawerWindowTest, StartsEmptyWithGreenExonsRedIntronsAndHeight30) {
    EXPECT_EQ(window.windowTitle(), "Corvidane::GeneDrawer");
    EXPECT_EQ(window.table()->rowCount(), 0);
    EXPECT_EQ(window.table()->horizontalHeaderItem(1)->text(), "Gene/Exon");
    EXPECT_EQ(window.exonColor(), 0x00FF00u);
    EXPECT_EQ(window.intronColor(), 0x0000FFu);
    EXPECT_EQ(Unit<QComboBox>(&window, "组合框1")->currentText(), "30");
    // Nothing has been drawn yet, so the middle of the board is still white.
    EXPECT_EQ(window.board().size(), QSize(597, 406));
    EXPECT_EQ(pixel(300, 200), kWhite);
    // The sequences page starts the same way, on a board of its own.
    SequenceDrawingWidget* page = window.sequencePage();
    EXPECT_EQ(page->board().size(), QSize(892, 180));
    EXPECT_EQ(page->exonPicker()->color(), 0x00FF00u);
    EXPECT_EQ(page->intronPicker()->color(), 0x0000FFu);
    EXPECT_EQ(Unit<QComboBox>(&window, "组合框2")->currentText(), "30");
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮8")->isEnabled());
    EXPECT_TRUE(Unit<QPlainTextEdit>(&window, "编辑框1")->toPlainText().isEmpty());
}

TEST_F(GeneDrawerWindowTest, RunDrawsExonBoxesAndIntronLineThenSavesPng) {
    // One gene 1-1000 with exons 1-200 and 501-700 on the 597-pixel board. Positions map to x = 5
    // + p * 587 / 1000, so the first box spans x 5..122, the second starts at 299, and 700 maps to
    // 415.9, ending it at x 415.
    typeRows({{"Gene1", "gene", "1", "1000"}, {"Gene1", "exon", "1", "200"}, {"Gene1", "exon", "501", "700"}});
    Unit<QPushButton>(&window, "按钮7")->click();
    // At height 30 band 1 covers y 10..40; its middle, y 25, carries the one-pixel intron line.
    EXPECT_EQ(pixel(5, 10), kGreen);
    EXPECT_EQ(pixel(122, 40), kGreen);
    EXPECT_EQ(pixel(123, 20), kWhite);
    // x 200 lies between the boxes (122 and 299), so only the line shows there.
    EXPECT_EQ(pixel(200, 25), kRed);
    EXPECT_EQ(pixel(200, 24), kWhite);
    EXPECT_EQ(pixel(415, 40), kGreen);
    EXPECT_EQ(pixel(416, 25), kWhite);
    // y 41 is just below the band, so it stays white even inside the second box's x range.
    EXPECT_EQ(pixel(300, 41), kWhite);

    // Save dialogs take one queued path per save.
    dialogs->pathsToSave = {Q(data.file("drawing.png"))};
    Unit<QPushButton>(&window, "按钮2")->click();
    EXPECT_EQ(window.status(), "Info: Save successfully!");
    QImage saved(Q(data.file("drawing.png")), "PNG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(597, 406));
    EXPECT_EQ(saved.pixel(60, 25), kGreen);
    EXPECT_EQ(saved.pixel(200, 25), kRed);
    EXPECT_EQ(saved.pixel(200, 100), kWhite);

    // Clearing whitens the board without touching the table.
    Unit<QPushButton>(&window, "按钮1")->click();  // clear the drawing
    EXPECT_EQ(pixel(60, 25), kWhite);
}

TEST_F(GeneDrawerWindowTest, PictureFormatFollowsTheExtensionAndFailedSaveIsReported) {
    typeRows({{"G", "gene", "1", "100"}, {"G", "exon", "1", "50"}});
    window.drawFromTable();
    struct Case {
        const char* name;
        const char* format;
    };
    // The format follows the extension whatever its case; an unknown extension such as .pic falls
    // back to BMP, so that file must read back as BMP.
    for (const Case c : {Case{"d.jpg", "JPEG"}, Case{"d.BMP", "BMP"}, Case{"d.pic", "BMP"}}) {
        dialogs->pathsToSave = {Q(data.file(c.name))};
        window.saveDrawing();
        QImage saved(Q(data.file(c.name)), c.format);
        EXPECT_EQ(saved.size(), QSize(597, 406)) << c.name;
    }

    // A picture that cannot be written is reported and leaves nothing behind.
    dialogs->pathsToSave = {Q(data.file("missing/d.png"))};
    window.saveDrawing();
    EXPECT_EQ(window.status(), "Info: Save Failed!");
    EXPECT_FALSE(std::filesystem::exists(data.file("missing")));

    // An empty reply queue acts as a cancelled dialog, and the call must return without writing
    // anything.
    dialogs->pathsToSave = {};  // cancelled: nothing happens
    window.saveDrawing();
}

TEST_F(GeneDrawerWindowTest, InterleavedGenesDrawInOrderOfFirstRowAndHeightOrColourRedraws) {
    typeRows({{"A", "mRNA", "1", "100"},
              {"B", "GENE", "1", "100"},
              {"B", "CDS", "1", "100"},
              {"A", "Exon", "1", "100"},
              {"A", "UTR", "1", "5"}});
    // Rows of A and B interleave, but bands follow the order of each gene's first row, so A takes
    // band 1 and B band 2. Bands start at y 10 and step by height + 10, which is 40 at height 30.
    window.drawFromTable();
    EXPECT_EQ(pixel(300, 10), kGreen);  // A: band 1, y 10..40
    EXPECT_EQ(pixel(300, 45), kWhite);
    EXPECT_EQ(pixel(300, 50), kGreen);  // B: band 2, y 50..80

    auto* height = Unit<QComboBox>(&window, "组合框1");
    // The redraw is tied to activated, which a programmatic index change does not emit, so the
    // signal is raised by hand.
    height->setCurrentIndex(0);
    emit height->activated(0);  // choosing 10 redraws: B now at y 30..40
    EXPECT_EQ(pixel(300, 30), kGreen);
    EXPECT_EQ(pixel(300, 50), kWhite);

    // A typed height takes effect on Return. At 5 the step is 15, so band 2 covers y 25..30.
    height->lineEdit()->setText("5");
    QTest::keyClick(height->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pixel(300, 25), kGreen);  // B at y 25..30
    EXPECT_EQ(pixel(300, 31), kWhite);

    // Setting the exon colour redraws at once; in 0x00BBGGRR, 0xFF0000 is blue, read back as QRgb
    // 0xFF0000FF.
    window.setExonColor(0xFF0000);  // blue as 0x00BBGGRR
    EXPECT_EQ(pixel(300, 25), 0xFF0000FFu);
}

TEST_F(GeneDrawerWindowTest, MalformedRowsAndEmptyGenesAreReportedNotDrawn) {
    // Z's gene row ends before it starts, so its length end - start + 1 is 9 - 10 + 1 = 0. Row 4,
    // counted from 1, has an empty Start. Both faults go into one status, and the valid rows still
    // draw.
    typeRows({{"Z", "gene", "10", "9"},
              {"Z", "exon", "10", "12"},
              {"G", "gene", "1", "100"},
              {"G", "exon", "", "50"},
              {"G", "exon", "1", "100"}});
    window.drawFromTable();
    EXPECT_EQ(window.status(),
              "Error: row 4 (G, exon) has no Start or End position; "
              "gene Z has no length (Start 10, length 0) and is not drawn; drew 1 gene, 1 exon.");
    // Z still takes band 1, so G draws in band 2 (y 50..80), where its 1-100 exon covers the whole
    // gene.
    EXPECT_EQ(pixel(300, 25), kWhite);  // Z keeps its empty band
    EXPECT_EQ(pixel(300, 60), kGreen);
    // A draw that reports errors leaves the Run button enabled.
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮7")->isEnabled());

    // Cutting to three rows and then removing the first two leaves only G's gene row, so the
    // status turns from an error to info with zero exons.
    window.table()->setRowCount(3);  // only G's gene row is left: the complaint goes
    window.table()->removeRow(0);
    window.table()->removeRow(0);
    window.drawFromTable();
    EXPECT_EQ(window.status(), "Info: Drew 1 gene, 0 exons.");
}

TEST_F(GeneDrawerWindowTest, OpenAndDemoFillTheTable) {
    // The file mixes CRLF and LF endings and holds a fifth field, an empty line and a short line.
    // Each line becomes a row: the blank line an empty row, and missing cells empty text.
    const std::string table = data.write("genes.txt", "G1\tgene\t1\t500\r\nG1\texon\t10\t90\tnote\n\nG2\tCDS\n");
    dialogs->filesToOpen = {{Q(table)}};
    typeRows({{"old", "gene", "1", "2"}});
    Unit<QPushButton>(&window, "按钮4")->click();
    // The status names the file at once while the table fills in the background, so the test waits
    // before checking rows.
    EXPECT_EQ(window.status(), "Info: " + Q(table));
    ASSERT_TRUE(WaitUntil([&] { return !window.loading(); }));
    // Four rows, not five: loading replaces the row typed earlier.
    ASSERT_EQ(window.table()->rowCount(), 4);
    EXPECT_EQ(window.table()->item(1, 3)->text(), "90");
    EXPECT_EQ(window.table()->item(2, 0)->text(), "");
    EXPECT_EQ(window.table()->item(3, 2)->text(), "");

    Unit<QPushButton>(&window, "按钮3")->click();
    // A missing demo is reported and the table keeps its rows.
    EXPECT_EQ(window.status(), "Error:    The demo data not found in the running folder/data/!");
    EXPECT_EQ(window.table()->rowCount(), 4);

    // The demo is read from data/DrawerDemo.txt in the program folder.
    program.write("data/DrawerDemo.txt", "D\tgene\t1\t10\nD\texon\t2\t5\n");
    Unit<QPushButton>(&window, "按钮3")->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.loading(); }));
    ASSERT_EQ(window.table()->rowCount(), 2);
    EXPECT_EQ(window.table()->item(1, 1)->text(), "exon");

    Unit<QPushButton>(&window, "按钮6")->click();
    EXPECT_EQ(window.table()->rowCount(), 0);
}

TEST_F(GeneDrawerWindowTest, InsertCopiesTheCursorRowsGeneIdAndDeleteRemovesTheCursorRow) {
    QTableWidget* table = window.table();
    // With no current cell the new row is appended and given Gene1 as its id.
    Unit<QPushButton>(&window, "按钮13")->click();  // no cursor: appended
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "Gene1");
    typeRows({{"Gene7", "exon", "1", "9"}, {"", "exon", "1", "9"}});
    // With the cursor on row 1 (Gene7), the new row goes in below it at row 2 and copies Gene7.
    table->setCurrentCell(1, 2);
    Unit<QPushButton>(&window, "按钮13")->click();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(2, 0)->text(), "Gene7");
    // Row 3 has an empty id, so the row inserted at 4 falls back to Gene1.
    table->setCurrentCell(3, 0);
    Unit<QPushButton>(&window, "按钮13")->click();
    EXPECT_EQ(table->item(4, 0)->text(), "Gene1");

    // Delete removes the cursor's row, so the inserted Gene7 row moves up to row 1. Insert never
    // created its feature cell, hence the null item.
    table->setCurrentCell(1, 0);
    Unit<QPushButton>(&window, "按钮5")->click();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(1, 0)->text(), "Gene7");
    EXPECT_EQ(table->item(1, 1), nullptr);
}

TEST_F(GeneDrawerWindowTest, HelpOpensModallyFromTheSequencesPage) {
    RegisterGeneDrawerHelpWindow();
    QString helpStatus;
    // The modal hook replaces the blocking modal loop: it records the help window's status and
    // closes it so the click returns.
    WindowRegistry::instance().setModalHook([&](QWidget* shown) {
        if (auto* help = qobject_cast<GeneDrawerHelpWindow*>(shown)) helpStatus = help->status();
        shown->close();
    });
    ClearOpenedWindows();
    Unit<QPushButton>(&window, "图片框1")->click();
    // Removed before the checks so no later modal window is caught by this hook.
    WindowRegistry::instance().setModalHook(nullptr);
    ASSERT_EQ(OpenedWindows().size(), 1);
    EXPECT_EQ(OpenedWindows()[0].title, "Corvidane::Help::Drawer");
    EXPECT_EQ(OpenedWindows()[0].modality, Modality::Modal);
    EXPECT_EQ(helpStatus, "Info: Please follow the above format to correctly draw the genes.");
}

namespace {
// The sequences page with the gene's own exons only (no MAFFT): a 210-letter gene of 100 A's, a
// 50-letter exon at 101-150 and 60 T's. On the 892-pixel board the gene's positions p map to
// x = 5 + p * 882 / 210, so the exon's box runs from x 429 to x 635.
const std::string kExon = "GGCATTCAGCGTTACCGATCGGATCCTTAGCAGCTAGGCTTACGATCGAC";
const std::string kGene = std::string(100, 'A') + kExon + std::string(60, 'T');

using GeneDrawerSequencesTest = GeneDrawerFixture;
}  // namespace

TEST_F(GeneDrawerSequencesTest, SameSampleExonsDrawByTextSearchAndTheUnplacedAreNamed) {
    // Exons are grouped by the _groupN suffix of their names, and GROUP2 forms a group of its own.
    // The reverse-complemented exon is still found at 101. The CCCCCC record, absent from the
    // gene, is named in the status while the rest draw.
    run(">whole_gene_seq\n" + kGene + "\n>exon_1_group1 Yes\n" + kExon.substr(0, 20) + "\n>exon_2_group1 Yes\n" +
        kExon.substr(30) + "\n>exon_1_GROUP2   Yes\n" + ReverseComplementText(kExon) +
        "\n>exon_3_group1 Yes\nCCCCCC\n");
    const GeneModels& placed = *page()->placements();
    ASSERT_EQ(placed.genes.size(), 2u);
    // The first 20 exon letters sit at 101-120; substr(30), the last 20, sits at 131-150.
    EXPECT_EQ(placed.genes[0].exonStarts, (std::vector<long long>{101, 131}));
    EXPECT_EQ(placed.genes[0].exonEnds, (std::vector<long long>{120, 150}));
    EXPECT_EQ(placed.genes[1].exonStarts, std::vector<long long>{101});
    EXPECT_EQ(
        window.status(),
        "Error: Not aligned successfully between geneSeq and exonSeq! (exon_3_group1 Yes); drew 2 groups, 3 exons.");

    EXPECT_EQ(pixel(470, 15), kGreen);  // group 1: exon 101-120 at x 429..509
    EXPECT_EQ(pixel(530, 15), kWhite);  // the intron between its exons
    // x 530 lies between the boxes (509 and 555), so only the intron line at y 25 shows.
    EXPECT_EQ(pixel(530, 25), kRed);
    EXPECT_EQ(pixel(600, 15), kGreen);  // exon 131-150
    // The line starts at the first exon's box, not at the gene's start.
    EXPECT_EQ(pixel(300, 25), kWhite);  // nothing before the first exon
    EXPECT_EQ(pixel(530, 65), kGreen);  // group 2: one exon, y 50..80
    EXPECT_EQ(pixel(700, 65), kWhite);
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮8")->isEnabled());

    // A colour or height change redraws from these placements at once.
    page()->exonPicker()->setColor(0xFF0000);
    // The redraw needs no new run: the page is not running and the pixel already has the new
    // colour.
    EXPECT_FALSE(page()->isRunning());
    EXPECT_EQ(pixel(470, 15), 0xFF0000FFu);
    auto* height = Unit<QComboBox>(&window, "组合框2");
    height->setCurrentIndex(0);
    emit height->activated(0);  // 10 pixels: group 2 now at y 30..40
    // At height 10, group 2 sits in band 2 at y 30..40 in the new colour, and its old place is
    // white.
    EXPECT_EQ(pixel(530, 35), 0xFF0000FFu);
    EXPECT_EQ(pixel(530, 65), kWhite);

    // Clearing the page whitens its board.
    Unit<QPushButton>(&window, "按钮11")->click();
    EXPECT_EQ(pixel(470, 15), kWhite);
}

// Fifty samples: the board holds four groups at the default height, and the ending says so instead of
// leaving the other forty-six silently out of the picture; a smaller height shows more of them.
TEST_F(GeneDrawerSequencesTest, TheEndingSaysHowManyGroupsTheBoardHolds) {
    // Fifty groups, each with one copy of the whole exon.
    std::string text = ">whole_gene_seq\n" + kGene + "\n";
    for (int group = 1; group <= 50; ++group) text += ">exon_1_group" + std::to_string(group) + " Yes\n" + kExon + "\n";
    run(text);
    EXPECT_EQ(page()->placements()->genes.size(), 50u);
    // On the 180-pixel board at height 30, bands start at y 10, 50, 90 and 130, the last ending at
    // 160; a fifth would run from 170 to 200.
    EXPECT_EQ(window.status(), "Info: Drew 4 of 50 groups, 4 of 50 exons: the board holds 4 groups at height 30.");
    auto* height = Unit<QComboBox>(&window, "组合框2");
    height->setCurrentIndex(0);
    emit height->activated(0);  // 10 pixels a box: bands of 20
    // Eight groups fit at height 10, twice as many as at 30.
    EXPECT_EQ(window.status(), "Info: Drew 8 of 50 groups, 8 of 50 exons: the board holds 8 groups at height 10.");

    run(">whole_gene_seq\n" + kGene + "\n>exon_1_group1 Yes\n" + kExon + "\n");
    // With one group the counts are singular and the limit clause is dropped.
    EXPECT_EQ(window.status(), "Info: Drew 1 group, 1 exon.");
}

TEST_F(GeneDrawerSequencesTest, MissingMafftIsReportedAndTheGenesOwnExonsStillDraw) {
    TempFolder noTools;
    // Points the program folder at an empty folder for this scope, so MAFFT cannot be found.
    ScopedProgramFolder folder(noTools.path());
    // The record marked No needs MAFFT and fails, while the record marked Yes is still placed by
    // text search, so one exon draws.
    run(">whole_gene_seq\n" + kGene + "\n>exon_1_group1 No\n" + kExon + "\n>exon_2_group1 Yes\n" + kExon + "\n");
    EXPECT_EQ(window.status(), Q("Error: " + MissingAligner(Aligner::Mafft).value_or("runs") +
                                 " (exon_1_group1 No); drew 1 group, 1 exon."));
    EXPECT_EQ(page()->placements()->genes[0].exonStarts, std::vector<long long>{101});
    EXPECT_EQ(pixel(530, 25), kGreen);

    // Without a whole_gene_seq record nothing is placed and the previous drawing is cleared.
    run(">exon_1_group1 Yes\nACGT\n");
    EXPECT_EQ(window.status(), "Error: no record named whole_gene_seq: nothing to draw");
    EXPECT_EQ(pixel(530, 25), kWhite);
}

TEST_F(GeneDrawerSequencesTest, SavedPictureOpensAtTheBoardsSize) {
    run(">whole_gene_seq\n" + kGene + "\n>exon_1_group1 Yes\n" + kExon + "\n");
    struct Case {
        const char* name;
        const char* format;
    };
    // Each save writes the board at its 892 by 180 size, in the format named by the extension
    // whatever its case.
    for (const Case c : {Case{"genes.png", "PNG"}, Case{"genes.JPG", "JPEG"}, Case{"genes.bmp", "BMP"}}) {
        dialogs->pathsToSave = {Q(data.file(c.name))};
        Unit<QPushButton>(&window, "按钮12")->click();
        EXPECT_EQ(window.status(), "Info: Save successfully!") << c.name;
        QImage saved(Q(data.file(c.name)), c.format);
        EXPECT_EQ(saved.size(), QSize(892, 180)) << c.name;
    }
    QImage png(Q(data.file("genes.png")));
    // PNG is lossless, so exact colours are compared only on the PNG copy.
    EXPECT_EQ(png.pixel(530, 25), kGreen);
    EXPECT_EQ(png.pixel(300, 25), kWhite);
}

TEST_F(GeneDrawerSequencesTest, ExampleAndOpenFillTheText) {
    Unit<QPushButton>(&window, "按钮10")->click();
    EXPECT_EQ(window.status(), "Error:    The demo data not found in the running folder/data/DrawerDemo.fas!");
    EXPECT_TRUE(page()->text()->toPlainText().isEmpty());

    // The file's CRLF line ends are read back as LF in the text box.
    program.write("data/DrawerDemo.fas", ">whole_gene_seq\r\nACGT\r\n");
    Unit<QPushButton>(&window, "按钮10")->click();
    ASSERT_TRUE(WaitUntil([&] { return !page()->loading(); }));
    EXPECT_EQ(page()->text()->toPlainText(), ">whole_gene_seq\nACGT\n");

    const std::string file = data.write("mine.fasta", ">whole_gene_seq\nTTTT\n>e_group1 Yes\nTT\n");
    dialogs->filesToOpen = {{Q(file)}};
    Unit<QPushButton>(&window, "按钮9")->click();
    ASSERT_TRUE(WaitUntil([&] { return !page()->loading(); }));
    EXPECT_EQ(page()->text()->toPlainText(), ">whole_gene_seq\nTTTT\n>e_group1 Yes\nTT\n");
    // The page's open dialog filters on .fa* names.
    EXPECT_EQ(dialogs->fileRequests.back().filter, "Fasta file (*.fa*)");
}

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <filesystem>

#include "analysis/genedrawer/GeneDrawerHelpWindow.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kRed = 0xFFFF0000;

class GeneDrawerWindowTest : public ::testing::Test {
protected:
    void typeRows(const std::vector<std::array<const char*, 4>>& rows) {
        QTableWidget* table = window.table();
        for (const auto& cells : rows) {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int column = 0; column < 4; ++column)
                table->setItem(row, column, new QTableWidgetItem(QString::fromUtf8(cells[static_cast<size_t>(column)])));
        }
    }
    QRgb pixel(int x, int y) const { return window.board().pixel(x, y); }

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
    EXPECT_EQ(window.board().size(), QSize(597, 406));
    EXPECT_EQ(pixel(300, 200), kWhite);
    // Drawing from sequences is not available yet: its Run button is there but disabled.
    EXPECT_FALSE(Unit<QPushButton>(&window, "按钮8")->isEnabled());
    EXPECT_TRUE(Unit<QPushButton>(&window, "图片框1")->isEnabled());
}

TEST_F(GeneDrawerWindowTest, RunDrawsExonBoxesAndIntronLineThenSavesPng) {
    typeRows({{"Gene1", "gene", "1", "1000"}, {"Gene1", "exon", "1", "200"}, {"Gene1", "exon", "501", "700"}});
    Unit<QPushButton>(&window, "按钮7")->click();
    EXPECT_EQ(pixel(5, 10), kGreen);
    EXPECT_EQ(pixel(122, 40), kGreen);
    EXPECT_EQ(pixel(123, 20), kWhite);
    EXPECT_EQ(pixel(200, 25), kRed);
    EXPECT_EQ(pixel(200, 24), kWhite);
    EXPECT_EQ(pixel(415, 40), kGreen);
    EXPECT_EQ(pixel(416, 25), kWhite);
    EXPECT_EQ(pixel(300, 41), kWhite);

    dialogs->pathsToSave = {Q(data.file("drawing.png"))};
    Unit<QPushButton>(&window, "按钮2")->click();
    EXPECT_EQ(window.status(), "Info: Save successfully!");
    QImage saved(Q(data.file("drawing.png")), "PNG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(597, 406));
    EXPECT_EQ(saved.pixel(60, 25), kGreen);
    EXPECT_EQ(saved.pixel(200, 25), kRed);
    EXPECT_EQ(saved.pixel(200, 100), kWhite);

    Unit<QPushButton>(&window, "按钮1")->click();  // clear the drawing
    EXPECT_EQ(pixel(60, 25), kWhite);
}

TEST_F(GeneDrawerWindowTest, PictureFormatFollowsTheExtensionAndFailedSaveIsReported) {
    typeRows({{"G", "gene", "1", "100"}, {"G", "exon", "1", "50"}});
    window.drawFromTable();
    struct Case { const char* name; const char* format; };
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

    dialogs->pathsToSave = {};  // cancelled: nothing happens
    window.saveDrawing();
}

TEST_F(GeneDrawerWindowTest, InterleavedGenesDrawInOrderOfFirstRowAndHeightOrColourRedraws) {
    typeRows({{"A", "mRNA", "1", "100"}, {"B", "GENE", "1", "100"}, {"B", "CDS", "1", "100"}, {"A", "Exon", "1", "100"},
              {"A", "UTR", "1", "5"}});
    window.drawFromTable();
    EXPECT_EQ(pixel(300, 10), kGreen);  // A: band 1, y 10..40
    EXPECT_EQ(pixel(300, 45), kWhite);
    EXPECT_EQ(pixel(300, 50), kGreen);  // B: band 2, y 50..80

    auto* height = Unit<QComboBox>(&window, "组合框1");
    height->setCurrentIndex(0);
    emit height->activated(0);  // choosing 10 redraws: B now at y 30..40
    EXPECT_EQ(pixel(300, 30), kGreen);
    EXPECT_EQ(pixel(300, 50), kWhite);

    height->lineEdit()->setText("5");
    QTest::keyClick(height->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pixel(300, 25), kGreen);  // B at y 25..30
    EXPECT_EQ(pixel(300, 31), kWhite);

    window.setExonColor(0xFF0000);  // blue as 0x00BBGGRR
    EXPECT_EQ(pixel(300, 25), 0xFF0000FFu);
}

TEST_F(GeneDrawerWindowTest, MalformedRowsAndEmptyGenesAreReportedNotDrawn) {
    typeRows({{"Z", "gene", "10", "9"}, {"Z", "exon", "10", "12"}, {"G", "gene", "1", "100"},
              {"G", "exon", "", "50"}, {"G", "exon", "1", "100"}});
    window.drawFromTable();
    EXPECT_EQ(window.status(),
              "Error: row 4 (G, exon) has no Start or End position; "
              "gene Z has no length (Start 10, length 0) and is not drawn");
    EXPECT_EQ(pixel(300, 25), kWhite);  // Z keeps its empty band
    EXPECT_EQ(pixel(300, 60), kGreen);
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮7")->isEnabled());

    window.table()->setRowCount(3);  // only G's gene row is left: the complaint goes
    window.table()->removeRow(0);
    window.table()->removeRow(0);
    window.drawFromTable();
    EXPECT_EQ(window.status(), "");
}

TEST_F(GeneDrawerWindowTest, OpenAndDemoFillTheTable) {
    const std::string table = data.write("genes.txt", "G1\tgene\t1\t500\r\nG1\texon\t10\t90\tnote\n\nG2\tCDS\n");
    dialogs->filesToOpen = {{Q(table)}};
    typeRows({{"old", "gene", "1", "2"}});
    Unit<QPushButton>(&window, "按钮4")->click();
    EXPECT_EQ(window.status(), "Info: " + Q(table));
    ASSERT_EQ(window.table()->rowCount(), 4);
    EXPECT_EQ(window.table()->item(1, 3)->text(), "90");
    EXPECT_EQ(window.table()->item(2, 0)->text(), "");
    EXPECT_EQ(window.table()->item(3, 2)->text(), "");

    Unit<QPushButton>(&window, "按钮3")->click();
    EXPECT_EQ(window.status(), "Error:    The demo data not found in the running folder/data/!");
    EXPECT_EQ(window.table()->rowCount(), 4);

    program.write("data/DrawerDemo.txt", "D\tgene\t1\t10\nD\texon\t2\t5\n");
    Unit<QPushButton>(&window, "按钮3")->click();
    ASSERT_EQ(window.table()->rowCount(), 2);
    EXPECT_EQ(window.table()->item(1, 1)->text(), "exon");

    Unit<QPushButton>(&window, "按钮6")->click();
    EXPECT_EQ(window.table()->rowCount(), 0);
}

TEST_F(GeneDrawerWindowTest, InsertCopiesTheCursorRowsGeneIdAndDeleteRemovesTheCursorRow) {
    QTableWidget* table = window.table();
    Unit<QPushButton>(&window, "按钮13")->click();  // no cursor: appended
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "Gene1");
    typeRows({{"Gene7", "exon", "1", "9"}, {"", "exon", "1", "9"}});
    table->setCurrentCell(1, 2);
    Unit<QPushButton>(&window, "按钮13")->click();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(2, 0)->text(), "Gene7");
    table->setCurrentCell(3, 0);
    Unit<QPushButton>(&window, "按钮13")->click();
    EXPECT_EQ(table->item(4, 0)->text(), "Gene1");

    table->setCurrentCell(1, 0);
    Unit<QPushButton>(&window, "按钮5")->click();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(1, 0)->text(), "Gene7");
    EXPECT_EQ(table->item(1, 1), nullptr);
}

TEST_F(GeneDrawerWindowTest, HelpOpensModallyFromTheSequencesPage) {
    RegisterGeneDrawerHelpWindow();
    QString helpStatus;
    WindowRegistry::instance().setModalHook([&](QWidget* shown) {
        if (auto* help = qobject_cast<GeneDrawerHelpWindow*>(shown)) helpStatus = help->status();
        shown->close();
    });
    ClearOpenedWindows();
    Unit<QPushButton>(&window, "图片框1")->click();
    WindowRegistry::instance().setModalHook(nullptr);
    ASSERT_EQ(OpenedWindows().size(), 1);
    EXPECT_EQ(OpenedWindows()[0].title, "Corvidane::Help::Drawer");
    EXPECT_EQ(OpenedWindows()[0].modality, Modality::Modal);
    EXPECT_EQ(helpStatus, "Info: Please follow the above format to correctly draw the genes.");
}

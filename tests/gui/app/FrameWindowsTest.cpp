/*
 * Checks three information windows that read from the program folder. The news window shows
 * Updates.txt and names that file in its status bar. The about window shows the version and a
 * note, and the citation window lays out a seven-row record and copies a cell. Each test builds
 * its window directly and finds child widgets by object name through Unit; TestProgramFolder
 * supplies the folder the windows read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/AboutWindow.h"
#include "app/CitationWindow.h"
#include "app/NewsWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"

TEST(NewsWindow, ShowsUpdatesTextUpToItsFirstNulAndNamesTheFile) {
    TestProgramFolder program;
    // The 28 bytes are 7 for the version line, 14 for the list line, one NUL and 6 of "hidden".
    // The box must show only the first 21, with each CRLF turned into a newline.
    program.write("Updates.txt", std::string("2.3.0\r\n- first line\r\n\0hidden", 28));
    NewsWindow news;
    EXPECT_EQ(news.windowTitle(), "Corvidane::News");
    EXPECT_EQ(news.size(), QSize(780, 460));
    EXPECT_EQ(Unit<QPlainTextEdit>(&news, "编辑框1")->toPlainText(), "2.3.0\n- first line\n");
    EXPECT_EQ(Unit<PartStatusBar>(&news, "状态条1")->part(0), Q("Info: " + program.path() + "/Updates.txt"));

    news.show();
    Unit<QPushButton>(&news, "按钮1")->click();
    EXPECT_FALSE(news.isVisible());
}

TEST(NewsWindow, MissingUpdatesFileGivesAnEmptyBox) {
    TestProgramFolder program;
    NewsWindow news;
    EXPECT_TRUE(Unit<QPlainTextEdit>(&news, "编辑框1")->toPlainText().isEmpty());
    EXPECT_EQ(Unit<PartStatusBar>(&news, "状态条1")->part(0), Q("Info: " + program.path() + "/Updates.txt"));
}

// This reads the copy in the built program folder, not the test folder, so the shipped history
// must name the same release the about and citation windows report.
TEST(NewsWindow, ShippedHistoryNamesThisRelease) {
    const std::string shipped = ReadBytes(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/Updates.txt");
    EXPECT_NE(shipped.find("2.3.0 (20180301)"), std::string::npos);
}

TEST(AboutWindow, ShowsVersionAndNote) {
    AboutWindow about;
    EXPECT_EQ(about.windowTitle(), "Corvidane::About");
    EXPECT_EQ(about.size(), QSize(640, 360));
    EXPECT_EQ(Unit<QLabel>(&about, "标签_update")->text(), "Corvidane");
    EXPECT_EQ(Unit<PartStatusBar>(&about, "状态条1")->part(0), "Current version: Corvidane 2.3.0 (20180301)");
    EXPECT_TRUE(Unit<QPlainTextEdit>(&about, "编辑框1")->toPlainText().contains("academic use"));
}

TEST(CitationWindow, RecordLayoutAndCopy) {
    TestProgramFolder program;
    CitationWindow citation;
    EXPECT_EQ(citation.windowTitle(), "Corvidane::Citation");
    EXPECT_EQ(citation.size(), QSize(800, 500));
    auto* table = Unit<QTableWidget>(&citation, "高级表格1");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 7);
    ASSERT_EQ(table->columnCount(), 2);
    const QStringList labels{"Title", "Author", "Affiliation", "Abstract", "Keywords", "Funding", "Citation"};
    // A value of -1 leaves the height of the title and author rows unchecked.
    const int heights[] = {-1, -1, 40, 165, 40, 50, 40};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), labels[row]);
        EXPECT_FALSE(table->item(row, 1)->text().isEmpty()) << row;
        if (heights[row] > 0) {
            EXPECT_EQ(table->rowHeight(row), heights[row]) << row;
        }
    }
    EXPECT_EQ(table->columnWidth(0), 80);
    EXPECT_EQ(table->columnWidth(1), 680);
    EXPECT_TRUE(table->item(6, 1)->text().contains("Corvidane 2.3.0 (20180301)"));

    // Row 3's label cell is current, so the copy takes the label "Abstract" itself and not the
    // abstract text beside it.
    table->setCurrentCell(3, 0);
    citation.CopyCitationCell();
    EXPECT_EQ(QApplication::clipboard()->text(), "Abstract");
    EXPECT_EQ(Unit<PartStatusBar>(&citation, "状态条1")->part(0), "Info: Copy successfully!");
}

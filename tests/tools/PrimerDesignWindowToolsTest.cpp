#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <random>

#include "analysis/primer/PrimerDesignWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
std::string RandomDna(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string dna(length, 'A');
    for (char& letter : dna) letter = "ACGT"[random() % 4];
    return dna;
}

QStringList RowTexts(QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
    return rows;
}

// Children of this process that run primer3_core.
int RunningPrimer3Children() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        long parent = 0;
        if (stat >> pid >> name >> state >> parent && name == "(primer3_core)" && parent == getpid() && state != "Z")
            ++count;
    }
    return count;
}

struct PrimerDesignWindowTools : ::testing::Test {
    PrimerDesignWindowTools() {
        g_TempFolder = program.path() + "/work folder/";
        std::filesystem::create_directories(g_TempFolder);
    }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
};
}  // namespace

TEST_F(PrimerDesignWindowTools, RunListsEachTemplatesPairsAndFailures) {
    PrimerDesignWindow window(nullptr);
    window.show();  // in its own size, as the user sees it
    Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA")
        ->setPlainText(QString::fromStdString(">gene one\n" + RandomDna(700, 7) + "\n>tiny\nACGTACGT\n"));
    auto* run = Unit<QPushButton>(&window, "按钮2");
    run->click();
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(1)));
    // The template primer3_core refuses is counted in the ending, which claims no success then.
    EXPECT_EQ(dialogs->messages[0].text, "Primer design failed for 1 of 2 templates: see the list.");
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);
    EXPECT_EQ(window.status(), "Error: Primer design failed for 1 of 2 templates: see the list.");
    EXPECT_TRUE(run->isEnabled());

    auto* list = Unit<QTreeWidget>(&window, "超级列表框1");
    EXPECT_EQ(RowTexts(list), (QStringList{"===>gene one", "0", "1", "2", "3", "4", "===>tiny",
                                           "Error: TARGET beyond end of sequence"}));
    const QTreeWidgetItem* pair = list->topLevelItem(1);
    EXPECT_TRUE(QRegularExpression("^\\(\\d+\\)\\d+$").match(pair->text(3)).hasMatch()) << pair->text(3).toStdString();
    EXPECT_FALSE(pair->text(9).isEmpty());
    // Every cell of a pair shows whole; the group and error rows run across the row and leave the
    // narrow "Number" column as it was.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int row : {1, 2, 3, 4, 5})
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = list->topLevelItem(row)->text(column);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 2 * margin, list->columnWidth(column))
                << "row " << row << " column " << column << " \"" << text.toStdString() << "\"";
        }
    EXPECT_EQ(list->columnWidth(0), std::max(50, list->header()->sectionSizeHint(0)));
    EXPECT_GE(list->columnWidth(1), 150);
    // Together they fit the table: the product size, the last column, ends inside its right edge.
    EXPECT_LE(list->header()->sectionViewportPosition(9) + list->columnWidth(9), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // Only the settings file stays in the work folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(g_TempFolder), {}), 1);

    // A second run starts from an empty list; a bare template is named by the time of the run.
    Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA")->setPlainText(QString::fromStdString(RandomDna(700, 7)));
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() == 2; }, std::chrono::minutes(1)));
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_TRUE(QRegularExpression("^===>\\d{4}(-\\d\\d){5}$").match(list->topLevelItem(0)->text(0)).hasMatch());
}

TEST_F(PrimerDesignWindowTools, ClosingTheWindowKillsPrimer3) {
    auto* window = new PrimerDesignWindow(nullptr);
    // A long template and a wide product range keep primer3_core busy for minutes.
    Unit<QLineEdit>(window, "编辑框PCR_LH")->setText("100-1900000");
    Unit<QPlainTextEdit>(window, "编辑框PCR_DNA")->setPlainText(QString::fromStdString(RandomDna(2000000, 3)));
    Unit<QPushButton>(window, "按钮2")->click();
    ASSERT_TRUE(WaitUntil([] { return RunningPrimer3Children() == 1; }));
    delete window;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    EXPECT_EQ(RunningPrimer3Children(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));  // run folder and settings file are gone
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// The primers primer3_core designs have the lengths the boxes show at Run, also when a box changed
// after the templates came in.
TEST_F(PrimerDesignWindowTools, RunDesignsWithTheBoxesAsTheyShow) {
    PrimerDesignWindow window(nullptr);
    Unit<QPlainTextEdit>(&window, "编辑框PCR_DNA")->setPlainText(QString::fromStdString(">g\n" + RandomDna(700, 11)));
    Unit<QLineEdit>(&window, "编辑框Primer_LH")->setText("28-32");
    Unit<QLineEdit>(&window, "编辑框PCR_TM")->setText("55-75");
    Unit<QPushButton>(&window, "按钮2")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(1)));
    auto* list = Unit<QTreeWidget>(&window, "超级列表框1");
    ASSERT_GT(list->topLevelItemCount(), 1) << dialogs->messages[0].text.toStdString();
    const QRegularExpression length("^\\(\\d+\\)(\\d+)$");
    for (int row = 1; row < list->topLevelItemCount(); ++row)
        for (int column : {3, 4}) {
            const QString cell = list->topLevelItem(row)->text(column);
            const QRegularExpressionMatch match = length.match(cell);
            ASSERT_TRUE(match.hasMatch()) << cell.toStdString();
            EXPECT_GE(match.captured(1).toInt(), 28) << cell.toStdString();
            EXPECT_LE(match.captured(1).toInt(), 32) << cell.toStdString();
        }
}

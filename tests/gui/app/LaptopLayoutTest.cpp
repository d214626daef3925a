#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <filesystem>

#include "app/UpdateWindow.h"
#include "batch/filter/FilterWindow.h"
#include "batch/merge/MergeWindow.h"
#include "batch/sort/SortWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/ElidedLabel.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"

// The boxes a user reads on a laptop's screen (the tests run on one of 1366 x 768), with the long paths
// of real projects: a status shown whole or cut in its middle, never widening the window; logs wide
// enough for a path; numbers clear of the names before them; a Run button that stays where it was.
namespace {
// A folder path of about 300 letters, as deep project folders give.
std::string DeepFolder(const TempFolder& data) {
    std::string folder = data.path();
    for (int level = 0; level < 6; ++level)
        folder += "/a_rather_long_folder_of_gene_alignments_" + std::to_string(level);
    std::filesystem::create_directories(folder);
    return folder;
}

QRect InWindow(const QWidget* widget) { return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()}; }

class LaptopLayout : public ::testing::Test {
protected:
    void SetUp() override { program.startProgram(); }
    void TearDown() override { EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20))); }

    static void Show(QWidget& window) {
        window.show();
        QApplication::processEvents();
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};
}  // namespace

TEST_F(LaptopLayout, UpdateStatusShowsTheWholeAnswerWithinTheWindow) {
    UpdateWindow window;
    Show(window);
    const QSize size = window.size();
    Unit<QPushButton>(&window, "图形按钮1")->click();  // no version file address: a long error
    auto* status = Unit<PartStatusBar>(&window, "状态条1");
    ASSERT_TRUE(WaitUntil([&] { return status->part(0).startsWith("Error! Cannot check for update"); }));
    QApplication::processEvents();
    const QLabel* label = status->partLabel(0);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the answer is cut";
    EXPECT_LE(InWindow(label).right(), window.width());
    EXPECT_EQ(window.size(), size);
}

TEST_F(LaptopLayout, GapPageLogHasRoomForAPath) {
    FilterWindow window(nullptr);
    Show(window);
    Unit<QTabWidget>(&window, "高级选择夹1")->setCurrentIndex(3);
    QApplication::processEvents();
    const auto* log = Unit<QPlainTextEdit>(&window, "编辑框_runlog3");
    // At least as wide as the codon page's log, and some 40 letters of a path on a line.
    EXPECT_GE(log->viewport()->width(), log->fontMetrics().horizontalAdvance(QString(40, u'x')));
    EXPECT_LE(InWindow(log).right(), window.width());
}

TEST_F(LaptopLayout, MergedLengthsStandInAColumnClearOfTheNames) {
    MergeWindow window(nullptr);
    Show(window);
    const std::string genes = DeepFolder(data);
    const char* names[] = {"Danio_rerio", "Gallus_gallus", "Rattus_norvegicus", "Mus_musculus", "Pan_troglodytes"};
    std::string records;
    for (const char* name : names) records += std::string(">") + name + "\nACGTACGTAC\n";
    TempFolder::WriteFile(genes + "/gene01.fasta", records);
    TempFolder::WriteFile(genes + "/gene02.fasta", records);
    window.addDroppedFiles({Q(genes)});
    ASSERT_TRUE(WaitUntil([&] { return !window.dropsPending() && !window.namesPending(); }));
    Unit<QLineEdit>(&window, "编辑框merge_out")->setText(Q(data.file("merged.fasta")));
    Unit<QPushButton>(&window, "按钮merge_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    QApplication::processEvents();

    auto* results = Unit<QPlainTextEdit>(&window, "编辑框1");
    int rows = 0;
    int numbersAt = -1;
    for (QTextBlock block = results->document()->begin(); block.isValid(); block = block.next()) {
        const qsizetype tab = block.text().indexOf(u'\t');
        if (tab < 0) continue;
        ++rows;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + static_cast<int>(tab));
        const int nameEnd = results->cursorRect(cursor).left();
        cursor.setPosition(block.position() + static_cast<int>(tab) + 1);
        const int numberStart = results->cursorRect(cursor).left();
        EXPECT_GT(numberStart, nameEnd + 4) << block.text().toStdString();
        if (numbersAt < 0) numbersAt = numberStart;
        EXPECT_EQ(numberStart, numbersAt) << block.text().toStdString();
    }
    EXPECT_EQ(rows, 5);
}

// A drop of long paths, the list then taking the focus as the window comes to the front, and a run
// reading those files change neither the window's width nor where its Run button lies.
TEST_F(LaptopLayout, DropsAndRunsLeaveTheRunButtonWhereItWas) {
    const std::string genes = DeepFolder(data);
    for (int i = 0; i < 3; ++i)
        TempFolder::WriteFile(genes + "/protein_gene_" + std::to_string(i) + ".fasta", ">b\nAC\n>a\nACGT\n");
    struct Case {
        const char* what;
        std::function<BatchToolWindow*()> make;
        const char* runButton;
    };
    const Case cases[] = {
        {"Filter", [] { return new FilterWindow(nullptr); }, "按钮_Filter_Run2"},
        {"Sort", [] { return new SortWindow(nullptr); }, "按钮_Sort_Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BatchToolWindow> window(c.make());
        if (auto* pages = window->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))) pages->setCurrentIndex(2);
        Show(*window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* run = Unit<QPushButton>(window.get(), c.runButton);
        const int width = window->width();
        const QRect runAt = InWindow(run);

        window->addDroppedFiles({Q(genes)});
        ASSERT_TRUE(WaitUntil([&] { return !window->dropsPending(); }));
        auto* list = Unit<QListWidget>(window.get(), "选择列表框1");
        list->clearFocus();
        list->setFocus(Qt::ActiveWindowFocusReason);  // makes row 0 current without selecting it
        QApplication::processEvents();
        EXPECT_EQ(window->width(), width);
        EXPECT_EQ(InWindow(run), runAt);

        window->setStatus(QStringLiteral("Info: Parsing file: ") + Q(genes + "/protein_gene_0.fasta"));
        run->click();
        ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
        dialogs->messages.clear();
        QApplication::processEvents();
        EXPECT_EQ(window->width(), width);
        EXPECT_EQ(InWindow(run), runAt);
        EXPECT_LE(window->minimumSizeHint().width(), width);
    }
}

// Sort's label names the file it reads while the run reads it, and nothing once it is done.
TEST_F(LaptopLayout, SortsReadingLabelIsCutInItsMiddleAndClearedAfterTheRun) {
    SortWindow window(nullptr);
    Show(window);
    auto* label = Unit<ElidedLabel>(&window, "sort_read_process");
    const QString path = Q(DeepFolder(data) + "/protein.fasta");
    label->setText(QStringLiteral("reading ") + path);  // as the run shows the file in hand
    QApplication::processEvents();
    EXPECT_TRUE(label->shownText().startsWith(QStringLiteral("reading ")));
    EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("/protein.fasta")));
    EXPECT_LT(label->shownText().size(), label->text().size());

    window.appendFile(path, true);
    TempFolder::WriteFile(path.toStdString(), ">b\nAC\n>a\nA\n");
    Unit<QPushButton>(&window, "按钮_Sort_Run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(label->text(), "");
}

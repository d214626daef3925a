/*
 * Exercises the window that compares the records of each ticked file two by two, counts mutations
 * into a log, and shows one file's pair in a grid with a marks row on top. The tests cover the
 * window's defaults and genetic-code list, drops and grid colours, and runs that log, save and end
 * on a viewed file. They also cover files that fail on their own, the double-click, the dialog for
 * typed pairs, and closing while a load runs. The dialog stub records every message box and file
 * request, and the tests poll drops, views and runs until they finish.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "analysis/AnalysisWindows.h"
#include "analysis/cmp2seq/Cmp2SeqGridWidget.h"
#include "analysis/cmp2seq/Cmp2SeqInputDialog.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
class Cmp2SeqWindowTest : public ::testing::Test {
protected:
    // The global temporary folder is pointed at the program folder, with a trailing slash, before
    // any window is made.
    void SetUp() override { g_TempFolder = program.path() + "/"; }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;

    // Column 0 holds the record name and is skipped, and a blank cell is written as one space, so
    // the text has one character per site.
    static QString Row(const Cmp2SeqGridWidget* grid, int row) {
        QString text;
        for (int column = 1; column < grid->model()->columnCount(); ++column) {
            const QString cell = grid->cellText(row, column);
            text += cell.isEmpty() ? QStringLiteral(" ") : cell;
        }
        return text;
    }
    static QString Log(const Cmp2SeqWindow& window) {
        return Unit<QPlainTextEdit>(&window, "编辑框_Comp_out")->toPlainText();
    }
};
}  // namespace

TEST_F(Cmp2SeqWindowTest, OpensWithItsOptionsAndOnlyItsListPieces) {
    Cmp2SeqWindow window(nullptr);
    EXPECT_EQ(window.windowTitle(), "Corvidane::Cmp2Seq");
    EXPECT_TRUE(Unit<QCheckBox>(&window, "选择框1")->isChecked());
    EXPECT_TRUE(Unit<QRadioButton>(&window, "单选框_Comp_DNA")->isChecked());
    auto* code = Unit<QComboBox>(&window, "组合框1");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_EQ(code->count(), 10);
    EXPECT_EQ(code->itemText(0), "Standard Code");
    EXPECT_EQ(ToProgramText(Log(window)), Cmp2SeqDesignLogText());
    // Parts 1 and 2 show the grid's current row and column, as the drop test checks.
    EXPECT_EQ(window.statusParts()->partCount(), 3);
    for (const char* hidden : {"按钮align_del", "单选框1", "单选框2"})
        EXPECT_TRUE(Unit<QWidget>(&window, hidden)->isHidden());

    // Codon enables the list and resets it to the standard code; the list's items map onto selectors.
    auto* codon = Unit<QRadioButton>(&window, "单选框_Comp_Codon");
    codon->click();
    EXPECT_TRUE(code->isEnabled());
    code->setCurrentIndex(6);
    EXPECT_EQ(window.code(), 8);  // Echinoderm and Flatworm Mitochondrial Code: NCBI 9
    code->setCurrentIndex(9);
    EXPECT_EQ(window.code(), 11);
    // A second click on Codon resets the list to index 0, although Codon stays selected.
    codon->click();
    EXPECT_EQ(code->currentIndex(), 0);
    Unit<QRadioButton>(&window, "单选框_Comp_DNA")->click();
    EXPECT_FALSE(code->isEnabled());
}

// a.fasta pairs a 10-site record with a 12-site one, so its grid has 13 columns: the names and
// then sites 1 to 12.
TEST_F(Cmp2SeqWindowTest, DropShowsTheFirstPairAndARunLogsSavesAndShowsItAgain) {
    data.write("pairs/a.fasta", ">one\nACGTACGTac\n>two\nACGAACGTACGG\n");
    data.write("pairs/b.fasta", ">p\nTTTT\n>q\nAAAA\n");
    Cmp2SeqWindow window(nullptr);
    // The folder expands into its two files. The drop and the first pair view both finish on
    // workers, so the test waits for both.
    window.addDroppedFiles({Q(data.file("pairs"))});
    ASSERT_TRUE(WaitUntil([&] { return !window.dropsPending() && !window.pairViewPending(); }));
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(window.status(), "Info: Files contained = 2");
    list->sortItems();  // the folder's order is the platform's
    list->setCurrentRow(0);
    window.requestPairView(false);
    ASSERT_TRUE(WaitUntil([&] { return !window.pairViewPending(); }));

    Cmp2SeqGridWidget* grid = window.grid();
    ASSERT_EQ(grid->model()->columnCount(), 13);
    EXPECT_EQ(grid->cellText(1, 0), "one");
    // Row 1 is shown in upper case and padded with blanks at sites 11 and 12.
    EXPECT_EQ(Row(grid, 1), "ACGTACGTAC  ");
    // Site 4 (T against A) is starred, and so are sites 11 and 12, which only the longer record
    // has; site 10 (c against C) is not starred.
    EXPECT_EQ(Row(grid, 0), "   *      **");  // lower case is no difference in the viewer
    EXPECT_EQ(grid->cellColor(1, 1), 0x00FF00u);
    // Row 1 column 3 and row 2 column 12 both hold G and get the same colour, while the A at row 1
    // column 1 gets another colour.
    EXPECT_EQ(grid->cellColor(1, 3), 0xFF8080u);
    EXPECT_EQ(grid->cellColor(2, 12), 0xFF8080u);
    EXPECT_EQ(grid->cellColor(1, 12), 0xC0C0C0u);  // beyond the shorter record
    EXPECT_EQ(grid->columnWidth(0), 100);
    // Site j under header j; coloured cells keep their letters readable whatever the skin's text.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "1");
    EXPECT_EQ(grid->model()->headerData(12, Qt::Horizontal).toString(), "12");
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column < 13; ++column) {
            const QModelIndex cell = grid->model()->index(row, column);
            EXPECT_GE(ContrastRatio(cell.data(Qt::ForegroundRole).value<QColor>(),
                                    cell.data(Qt::BackgroundRole).value<QColor>()),
                      ReadableContrast);
        }
    // Selecting model row 2, column 5 shows those same numbers in the status parts.
    grid->setCurrentIndex(grid->model()->index(2, 5));
    EXPECT_EQ(window.statusParts()->part(1), "Row: 2");
    EXPECT_EQ(window.statusParts()->part(2), "Col: 5");

    auto* run = Unit<QPushButton>(&window, "按钮_Comp_Run");
    // The button stays disabled from the click until the run's message arrives.
    run->click();
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text,
              "Estimation of mutaions completed!\r\nYou can double click the file names to view!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);
    EXPECT_EQ(window.status(), "Info: Estimation of mutaions completed!");
    const std::string log = ToProgramText(Log(window));
    EXPECT_NE(log.find("a.fasta\r\nNo. of mutations identified:             5\r\n"), std::string::npos)
        << log;  // a/A differ here
    // b.fasta compares TTTT with AAAA, which differ at all four sites, so its count is 4.
    EXPECT_NE(log.find("b.fasta\r\nNo. of mutations identified:             4\r\n"), std::string::npos) << log;
    // After the run the viewer reloads a pair: it lands on row 0 and keeps the same 13 columns.
    ASSERT_TRUE(WaitUntil([&] { return !window.pairViewPending(); }));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 13);

    // The log is saved as it stands; the button stays disabled until the log changes.
    auto* save = Unit<QPushButton>(&window, "按钮_Comp_Save");
    // The next save request is answered with result.txt, and the file's bytes equal the log as
    // shown, CRLF line ends included.
    dialogs->pathsToSave = {Q(data.file("result.txt"))};
    save->click();
    EXPECT_EQ(ReadBytes(data.file("result.txt")), log);
    EXPECT_EQ(window.status(), "Info:        Save successfully!");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(dialogs->fileRequests.back().filter, "Text File (*.txt)");
}

// A file that cannot be compared fails on its own: the good files before and after it give their
// results, and the ending says how many failed and the log names them.
TEST_F(Cmp2SeqWindowTest, FilesThatCannotBeComparedFailAndTheRunGoesOn) {
    Cmp2SeqWindow window(nullptr);
    const std::string good = data.write("good.fas", ">a\nATGAAA\n>b\nATGAAG\n");
    const std::string seven = data.write("seven.fas", ">a\nATGAAAC\n>b\nATGAAA\n");
    const std::string single = data.write("single.fas", ">a\nATGAAA\n");
    const std::string later = data.write("later.fas", ">a\nATGCCC\n>b\nATGCCA\n");
    // good.fas and later.fas each differ at one site. seven.fas has seven letters in Codon mode,
    // and single.fas has one record. Each failure is logged where it falls in the run and listed
    // again at the end in input order, and the two good files still give their counts.
    for (const std::string& path : {good, seven, single, later}) window.appendFile(Q(path), true);
    Unit<QRadioButton>(&window, "单选框_Comp_Codon")->click();
    auto* run = Unit<QPushButton>(&window, "按钮_Comp_Run");
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text, "Estimation of mutations failed for 2 of 4 files: see the log.");
    const std::string log = ToProgramText(Log(window));
    EXPECT_NE(log.find("good.fas\r\nNo. of mutations identified:             1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("later.fas\r\nNo. of mutations identified:             1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": Error: codon length is not in multiples of 3 in " + seven + "\r\n"), std::string::npos);
    EXPECT_NE(log.find(": Error: found fewer than two sequences to compare in " + single + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("    failed: " + seven + "\r\n    failed: " + single + "\r\n"), std::string::npos) << log;
}

TEST_F(Cmp2SeqWindowTest, AfterARunTheViewerShowsAPairWhoseNumbersTheLogHolds) {
    Cmp2SeqWindow window(nullptr);
    window.appendFile(Q(data.write("first.fas", ">f1\nAAAA\n>f2\nAAAT\n")), true);
    auto* run = Unit<QPushButton>(&window, "按钮_Comp_Run");
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() == 1 && !window.pairViewPending(); }));
    EXPECT_EQ(window.grid()->cellText(1, 0), "f1");

    // A run on the second file alone ends on that file, not on the unticked first one.
    window.appendFile(Q(data.write("second.fas", ">s1\nGGGG\n>s2\nGGCT\n")), true);
    // With row 0 unticked only second.fas runs. GGGG against GGCT differs at two sites, and the
    // viewer moves to row 1, the file that ran.
    window.fileList()->item(0)->setCheckState(Qt::Unchecked);
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() == 2 && !window.pairViewPending(); }));
    EXPECT_FALSE(Log(window).contains("first.fas"));
    EXPECT_TRUE(Log(window).contains("No. of mutations identified:             2"));
    EXPECT_EQ(window.fileList()->currentRow(), 1);
    EXPECT_EQ(window.grid()->cellText(1, 0), "s1");

    // With every file ticked the viewer ends on item 0.
    window.fileList()->item(0)->setCheckState(Qt::Checked);
    // With both files ticked, the viewer goes back to the first ticked row, row 0.
    run->click();
    ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() == 3 && !window.pairViewPending(); }));
    EXPECT_EQ(window.fileList()->currentRow(), 0);
    EXPECT_EQ(window.grid()->cellText(1, 0), "f1");
}

// With the box checked, the double-click shows x.fas itself, so its four sites plus the name
// column give 5 columns.
TEST_F(Cmp2SeqWindowTest, DoubleClickWithoutACompanionKeepsTheViewer) {
    Cmp2SeqWindow window(nullptr);
    window.appendFile(Q(data.write("x.fas", ">a\nACGT\n>b\nACGA\n")), true);
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    ASSERT_TRUE(WaitUntil([&] { return !window.pairViewPending(); }));
    EXPECT_EQ(window.grid()->model()->columnCount(), 5);

    Unit<QCheckBox>(&window, "选择框1")->setChecked(false);  // now the aligned companion is wanted
    emit list->itemDoubleClicked(list->item(0));
    ASSERT_TRUE(WaitUntil([&] { return !window.pairViewPending(); }));
    // The missing companion is reported on the status line only, and the grid keeps the pair it
    // already showed.
    EXPECT_EQ(window.status(), "Info: Erorr! Codon-Aligned file not found!");
    EXPECT_EQ(window.grid()->model()->columnCount(), 5);
    EXPECT_TRUE(g_EditorPendingFile.empty());  // the double-click opened nothing
}

TEST_F(Cmp2SeqWindowTest, InputDialogComparesTypedPairsInTheWindowsModeAndCloses) {
    RegisterAnalysisWindows();
    Cmp2SeqWindow window(nullptr);
    Unit<QRadioButton>(&window, "单选框_Comp_Codon")->click();
    // The QPointer turns null when the dialog is deleted, which is how the test sees it close.
    QPointer<QWidget> dialog;
    // The modal hook catches the widget the button opens, and it is cleared right after so that no
    // later window reaches this lambda.
    WindowRegistry::instance().setModalHook([&](QWidget* opened) { dialog = opened; });
    Unit<QPushButton>(&window, "按钮manual_input")->click();
    WindowRegistry::instance().setModalHook({});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Corvidane::Cmp2Seq::Input");
    EXPECT_EQ(OpenedWindows().back().modality, Modality::Modal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    auto* first = Unit<QPlainTextEdit>(dialog, "编辑框1");
    auto* second = Unit<QPlainTextEdit>(dialog, "编辑框2");
    auto* compare = Unit<QPushButton>(dialog, "按钮cmp2seq_manual_run");
    auto* input = static_cast<Cmp2SeqInputDialog*>(dialog.data());

    // With an empty clipboard, the paste button only sets the dialog's status.
    QApplication::clipboard()->clear();
    Unit<QPushButton>(dialog, "按钮cmp2seq_manual1")->click();
    EXPECT_EQ(input->status(), "Info: Nothing found from the clipboard!");

    // Both empty: nothing happens. Seven letters in Codon mode: the viewer shows the pair, the log
    // stays empty and the dialog stays open for a correction.
    first->setPlainText(" \n ");
    compare->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog);
    // Whitespace against an empty box compares nothing, and the grid keeps its single column.
    EXPECT_EQ(window.grid()->model()->columnCount(), 1);
    first->setPlainText("ATGAAAC");
    second->setPlainText("ATGAAA");
    compare->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(input->status(), "ERROR! Codon length is not in multiples of 3!");
    // The seven-letter pair is still shown: seven sites plus the names make 8 columns.
    EXPECT_EQ(window.grid()->model()->columnCount(), 8);
    EXPECT_EQ(Log(window), "");

    // The pasted text loses its space and line break, which leaves nine sites. Against atgaaGAAA,
    // shown as ATGAAGAAA, only the second codon (AAA against AAG) differs, so sites 4 to 6 are
    // marked and one mutation is logged.
    QApplication::clipboard()->setText("ATG AAA\nAAA");
    Unit<QPushButton>(dialog, "按钮cmp2seq_manual1")->click();
    second->setPlainText("atgaaGAAA");
    compare->click();
    // A successful compare closes the dialog, which is what the QPointer check waits for.
    ASSERT_TRUE(WaitUntil([&] { return !dialog; }));
    EXPECT_EQ(window.grid()->cellText(1, 0), "Seq1");
    EXPECT_EQ(Row(window.grid(), 2), "ATGAAGAAA");
    EXPECT_EQ(Row(window.grid(), 0), "   @@@   ");
    EXPECT_EQ(window.grid()->cellColor(1, 3), 0xFF0090u);  // the typed pair's own colours
    EXPECT_EQ(window.grid()->cellColor(2, 1), 0x00FF00u);
    const std::string log = ToProgramText(Log(window));
    EXPECT_TRUE(log.starts_with("No. of mutations identified:             1\r\n*****")) << log;
    EXPECT_TRUE(log.ends_with("\r\nEstimated (n/N)/(s/S):                   0")) << log;
    // The new log from the typed pair enables the window's save button.
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮_Comp_Save")->isEnabled());
}

// Closing during a pair view lets the load go (closing never waits for it: see
// Foundation.DestroyingAJobLetsGoOfItsWorkerWithoutWaiting): the worker ends on its own, the view
// queued behind it never starts, and nothing of either reaches the window or the file.
TEST_F(Cmp2SeqWindowTest, ClosingDuringAPairViewLetsTheLoadEndOnItsOwn) {
    // The two 14,000,000-letter records make a load long enough that the delete comes while the
    // first view is still reading.
    const std::string big = ">a\n" + std::string(14'000'000, 'A') + "\n>b\n" + std::string(14'000'000, 'C') + "\n";
    const std::string path = data.write("big.fas", big);
    auto* window = new Cmp2SeqWindow(nullptr);
    window->appendFile(Q(path), true);
    Unit<QListWidget>(window, "选择列表框1")->setCurrentRow(0);
    window->requestPairView(false);
    window->requestPairView(false);  // would be served after the first
    // Deleting the window does not wait for the worker. WaitForReleasedWorkers then waits up to 60
    // seconds for the released workers, and processEvents delivers anything they queued, none of
    // which may reach the stub or change the file.
    delete window;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(ReadBytes(path), big);
}

/*
 * Tests Cmp2AlignWindow by driving its units, found by name, as a user would. Two alignment files
 * are picked through the stubbed dialogs or typed into the path boxes. The run button starts a
 * background comparison. The tests then read the status line, the message boxes, both logs, the
 * conserved-column grid and the saved FASTA. Further tests check that a window deleted mid-run
 * stays silent, and that the window registry opens the window by its title.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>

#include "batch/BatchWindows.h"
#include "batch/cmp2align/Cmp2AlignWindow.h"
#include "batch/cmp2align/ConservedColumnsWidget.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Members are built in declaration order and destroyed in reverse, so the program folder and
// dialog stub exist before the window is constructed and outlive it.
class Cmp2AlignWindowTest : public ::testing::Test {
protected:
    // Side 1 picks the first path box; any other value picks the second.
    QLineEdit* path(int side) const {
        return Unit<QLineEdit>(&window, side == 1 ? "编辑框_comp_align_file1" : "编辑框_comp_align_file2");
    }
    QLabel* label(const char* unit) const { return Unit<QLabel>(&window, unit); }
    // The grid holds one column per conserved alignment column and one row per sequence.
    ConservedColumnsWidget* grid() const { return Unit<ConservedColumnsWidget>(&window, "高级表格2"); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    Cmp2AlignWindow window{nullptr};
};
}  // namespace

// Both alignments hold s1, s2 and s3 over five columns and differ only in where the gaps of s1 and
// s2 sit.
TEST_F(Cmp2AlignWindowTest, BrowsedAlignmentsAreComparedShownAndSaved) {
    // Each browse button takes the next queued list from filesToOpen, so the queue order decides
    // which file lands in which box.
    dialogs->filesToOpen.append(QStringList{Q(data.write("muscle.fas", ">s1\nac-gt\n>s2\nAC-GA\n>s3\nACTGA\n"))});
    dialogs->filesToOpen.append(QStringList{Q(data.write("mafft.fas", ">s1\nacg-t\n>s2\nACG-A\n>s3\nACTGA\n"))});
    Unit<QPushButton>(&window, "按钮_comp_align_1")->click();
    Unit<QPushButton>(&window, "按钮_comp_align_2")->click();
    // Loading runs in the background, so the labels and boxes are read only after no load is
    // pending.
    ASSERT_TRUE(WaitUntil([&] { return !window.loadsPending(); }));
    EXPECT_EQ(dialogs->fileRequests[0].filter, "Fasta File (*.fa*)");
    // The label gives the record count and alignment length of the loaded file.
    EXPECT_EQ(label("标签cmp_file_1")->text(), "Seq=3; Len=5");
    EXPECT_EQ(path(2)->text(), Q(data.file("mafft.fas")));

    auto* run = Unit<QPushButton>(&window, "按钮_Comp_align_run");
    run->click();
    EXPECT_FALSE(run->isEnabled());
    // The window grows to 573 pixels tall while a comparison runs; the reset button later brings
    // it back to 406.
    EXPECT_EQ(window.height(), 573);
    // The end of the run is marked by its message box, which is raised asynchronously.
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Identification completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(window.status(), "Info: Identification completed!");
    // Columns 1, 2 and 5 pair the same residues in both (s3 has no gap; s1 and s2 move theirs).
    EXPECT_EQ(label("标签_Comp_RC3")->text(), "Proportion Conserved Columns: 60%");
    // Column by column, 1 and 2 are A and C everywhere, 3 and 4 differ, and 5 matches, giving 3
    // same columns of 5, which is 60%.
    EXPECT_TRUE(Unit<QPlainTextEdit>(&window, "编辑框_Comp_out2")->toPlainText().endsWith("Same columns: 3\n"));
    EXPECT_TRUE(Unit<QPlainTextEdit>(&window, "编辑框_Comp_out1")->toPlainText().endsWith("==>Done!\n"));

    QAbstractItemModel* model = grid()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), ">s1");
    // Only the first conserved column's header is "*"; the third is blank.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "*");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "");
    // s1's residue in column 5 is a lowercase t in the file but shows upper-cased.
    EXPECT_EQ(model->index(0, 2).data().toString(), "T");
    // The grid expects a background of 0x0000FF for this T and 0xFF0000 for s2's C.
    EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), ColorFromColorRef(0x0000FF));
    EXPECT_EQ(model->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), ColorFromColorRef(0xFF0000));
    // Row 2, column 1 reads back one-based as sequence 3, position 2.
    grid()->setCurrentIndex(model->index(2, 1));
    EXPECT_EQ(label("标签_Comp_RC2")->text(), "Seq: 3    Position: 2");

    // The save dialog stub hands out the queued path.
    dialogs->pathsToSave.append(Q(data.file("conserved.fas")));
    Unit<QPushButton>(&window, "按钮_Comp_align_Save")->click();
    EXPECT_EQ(window.status(), "Info:    Save successful!");
    // The saved file holds only the three conserved columns, upper-cased, with CRLF line ends.
    EXPECT_EQ(ReadBytes(data.file("conserved.fas")), ">s1\r\nACT\r\n>s2\r\nACA\r\n>s3\r\nACA\r\n");
    // A path inside a folder that does not exist makes the write fail, which is reported in the
    // status rather than a message box.
    dialogs->pathsToSave.append(Q(data.file("no/such/folder.fas")));
    Unit<QPushButton>(&window, "按钮_Comp_align_Save")->click();
    EXPECT_EQ(window.status(), "Info:    Save failure!");

    // This button clears the paths, file labels and grid and restores the resting height, but
    // leaves the proportion label untouched.
    Unit<QPushButton>(&window, "按钮_Comp_align_Save1")->click();
    EXPECT_EQ(window.height(), 406);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(path(1)->text(), "");
    EXPECT_EQ(label("标签cmp_file_2")->text(), "");
    EXPECT_EQ(label("标签_Comp_RC3")->text(), "Proportion Conserved Columns: 60%");  // kept
}

// A path to an absent file is caught before any background work starts; a present but
// single-record file is caught by the run itself.
TEST_F(Cmp2AlignWindowTest, MissingFilesStartNothingAndBadFilesSayWhy) {
    path(1)->setText(Q(data.write("one.fas", ">a\nAC\n")));
    path(2)->setText(Q(data.file("missing.fas")));
    Unit<QPushButton>(&window, "按钮_Comp_align_run")->click();
    // Nothing is started, so comparing() is already false without waiting.
    EXPECT_FALSE(window.comparing());
    EXPECT_EQ(window.height(), 406);
    EXPECT_EQ(window.status(), "Info: Please select two alignment files!");

    path(2)->setText(Q(data.write("two.fas", ">a\nAC\n>b\nAC\n")));
    Unit<QPushButton>(&window, "按钮_Comp_align_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.comparing(); }));
    // Only the first file is at fault here, since it has one record; the error goes to the status
    // line only, and the run button is enabled again.
    EXPECT_EQ(window.status(),
              "Info: Error! Sequence number is less than 2, or the 1st input file is not in FASTA format!");
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮_Comp_align_run")->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// 300 records of 20,000 residues keep the comparison busy long enough for the window to be deleted
// while it runs.
TEST(Cmp2AlignWindowClose, ClosingMidComparisonShowsNothing) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::string alignment;
    for (int r = 0; r < 300; ++r)
        alignment += ">r" + std::to_string(r) + "\n" + std::string(20000, "ACGT"[r % 4]) + "\n";
    auto* window = new Cmp2AlignWindow(nullptr);
    Unit<QLineEdit>(window, "编辑框_comp_align_file1")->setText(Q(data.write("1.fas", alignment)));
    Unit<QLineEdit>(window, "编辑框_comp_align_file2")->setText(Q(data.write("2.fas", alignment)));
    Unit<QPushButton>(window, "按钮_Comp_align_run")->click();
    // The log line marks that the worker has reached its counting stage before the window is
    // deleted.
    ASSERT_TRUE(WaitUntil([&] {
        return Unit<QPlainTextEdit>(window, "编辑框_Comp_out1")->toPlainText().contains("Counting column-matrix");
    }));
    delete window;
    // Deleting the window releases its worker, which must finish within 60 seconds; no message box
    // may follow.
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST(Cmp2AlignWindowRegistry, OpensByTitleAtItsPlace) {
    TestProgramFolder program;
    RegisterBatchWindows();
    // The registry builds the window from its title after RegisterBatchWindows has added the batch
    // windows.
    QWidget* window = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Cmp2Align), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(900, 406));
    delete window;
}

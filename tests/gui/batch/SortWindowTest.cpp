/*
 * GUI tests for SortWindow that drive it through its named child widgets and check what its sort,
 * rename, preview and ID-list tools write to disk, show on screen and report through the stubbed
 * dialogs. Most tests use SortWindowTest, whose window, data folder, list and dialog stubs come
 * from ToolWindowFixture. The last two tests build their own windows to destroy them while a Show
 * or a Run is still busy. Work the window finishes later is awaited with WaitUntil, on dialog
 * messages, previewPending or runsPending, before any result is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>

#include "batch/BatchWindows.h"
#include "batch/sort/SortWindow.h"
#include "support/GuiTestSupport.h"
#include "support/ToolWindowFixture.h"
#include "ui/DialogService.h"
#include "ui/LineNumberGutter.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Each accessor looks its widget up by object name through unit<>, so tests can read the names
// box, the ID list, the Show button and the new-ID caption and text without repeating those names.
class SortWindowTest : public ToolWindowFixture<SortWindow> {
protected:
    QPlainTextEdit* names() const { return unit<QPlainTextEdit>("编辑框1"); }
    QPlainTextEdit* idList() const { return unit<QPlainTextEdit>("编辑框_Sort_User_IDs"); }
    QPushButton* show() const { return unit<QPushButton>("按钮sort_showID"); }
    QString newIdCaption() const { return unit<QLabel>("标签3")->text(); }
    QString newId() const { return unit<QLineEdit>("编辑框_sep1")->text(); }
};
}  // namespace

// The window is destroyed and rebuilt after g_SortHandoffFile is set, because the constructor
// takes the handoff file. It empties the global and lists that file first and ticked, ahead of
// files appended later.
TEST_F(SortWindowTest, HandedEditorFileIsTickedAtTheTopAndSortedByTheChosenMethod) {
    const std::string other = data.write("other.fa", ">z\nA\n");
    const std::string handed = data.write("edited.fasta", ">b\nAAA\n>a\nC\n");
    window.reset();
    g_SortHandoffFile = handed;
    window = std::make_unique<SortWindow>(nullptr);
    EXPECT_TRUE(g_SortHandoffFile.empty());
    window->appendFile(Q(other), false);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text(), Q(handed));
    EXPECT_EQ(list()->item(0)->checkState(), Qt::Checked);

    unit<QRadioButton>("单选框_Sort_auto_3")->click();  // shortest first
    auto* run = unit<QPushButton>("按钮_Sort_Run");
    // Run disables itself until the run ends, and the success dialog comes before it is enabled
    // again.
    run->click();
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Sort & Rename Successfully!");
    EXPECT_EQ(dialogs->messages[0].title, "Inf:");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(window->status(), "Info:        Sort successfully!");
    EXPECT_EQ(unit<QLabel>("sort_read_process")->text(), "");  // it named the file only while it was read
    // The output is written beside its input. Shortest first puts a (1 residue) before b (3
    // residues), and every line ends in CR LF.
    const std::string output = data.file("edited.sort.2.2.fasta");
    EXPECT_EQ(ReadBytes(output), ">a\r\nC\r\n>b\r\nAAA\r\n");
    EXPECT_FALSE(std::filesystem::exists(data.file("other.sort.2.2.fasta")));  // not ticked
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(2)->text(), Q(output));
    EXPECT_EQ(list()->item(2)->checkState(), Qt::Unchecked);
}

// The listed file does not exist, so the run counts the failure ("1 of 1"), writes the reason to
// the log box and adds no output to the list.
TEST_F(SortWindowTest, FailedFileIsLoggedAndTheMessageSaysSo) {
    window->appendFile(Q(data.file("missing.fasta")), true);
    unit<QPushButton>("按钮_Sort_Run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Sort failed for 1 of 1 file: see the log.");
    EXPECT_EQ(window->status(), "Error: Sort failed for 1 of 1 file: see the log.");
    EXPECT_TRUE(unit<QPlainTextEdit>("编辑框_sort_log")->toPlainText().contains("cannot read"));
    EXPECT_EQ(list()->count(), 1);  // nothing listed
}

TEST_F(SortWindowTest, SelectingPreviewsNamesWithNumbersAndShowStreamsLargeFiles) {
    const std::string small = data.write("small.fas", ">Homo_sapiens_cytb\nAC\n>Mus_musculus_cytb\nGT\n>Pan_x\nA\n");
    const std::string other = data.write("other.fa", ">only\nA\n");
    std::string bigText;
    for (int i = 1; i <= 60; ++i) bigText += ">big_" + std::to_string(i) + "\nACGT\n";
    const std::string big = data.write("big.fa", bigText);
    std::filesystem::resize_file(big, 30'000'001);  // past the preview limit; the tail is NUL bytes
    for (const std::string& path : {small, other, big}) window->appendFile(Q(path), true);
    // The window is 800 wide before any preview and grows to 1080 once a preview fills the names
    // box.
    EXPECT_EQ(window->width(), 800);

    // Fast selection changes: only the last selection reaches the box.
    list()->setCurrentRow(0);
    list()->setCurrentRow(1);
    list()->setCurrentRow(0);
    // previewPending is awaited so that only the last of the three quick selections gets checked.
    ASSERT_TRUE(WaitUntil([&] { return !window->previewPending(); }));
    EXPECT_EQ(names()->toPlainText(), "Homo_sapiens_cytb\nMus_musculus_cytb\nPan_x\n");
    EXPECT_EQ(window->width(), 1080);
    // Show stays disabled for a file small enough to preview.
    EXPECT_FALSE(show()->isEnabled());
    // The name box carries the gutter, numbering its names.
    window->show();
    // The gutter is only read after the window is shown. Entry 2 is the third name and carries the
    // number 3.
    LineNumberGutter* gutter = LineNumberGutter::Of(names());
    ASSERT_NE(gutter, nullptr);
    ASSERT_GE(gutter->shownNumbers().size(), 3);
    EXPECT_EQ(gutter->shownNumbers()[2].number, 3);
    // The split preview follows the box while it is on.
    unit<QLineEdit>("编辑框_sep")->setText("_");
    // With the default one field, "Homo_sapiens_cytb" split on "_" gives "Homo".
    EXPECT_EQ(newIdCaption(), "New ID [1]");
    EXPECT_EQ(newId(), "Homo");

    list()->setCurrentRow(2);
    ASSERT_TRUE(WaitUntil([&] { return !window->previewPending(); }));
    EXPECT_EQ(names()->toPlainText(), "Preview skipped for large file (> 30Mb)");
    // A skipped preview enables Show, so the names can be loaded on demand.
    ASSERT_TRUE(show()->isEnabled());
    // Show disables itself while it streams the names and comes back when they are in. The NUL
    // tail adds no names, so exactly the 60 headers show.
    show()->click();
    EXPECT_FALSE(show()->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !window->previewPending(); }));
    EXPECT_TRUE(show()->isEnabled());
    const QStringList shown = names()->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), 60);
    EXPECT_EQ(shown.first(), "big_1");
    EXPECT_EQ(shown.last(), "big_60");

    // After Show, typing in the box no longer changes the preview; the delimiter still does.
    const QString before = newId();
    names()->setPlainText("a-b-c\n");
    EXPECT_EQ(newId(), before);
    unit<QLineEdit>("编辑框_sep")->setText("-");
    EXPECT_EQ(newId(), "a");
}

TEST_F(SortWindowTest, SplitPreviewSpinAndClassifyBuildTheIdList) {
    names()->setPlainText("Homo_sapiens_cytb\nMus_musculus_cytb\n");
    EXPECT_EQ(newIdCaption(), "New ID [1]");
    unit<QLineEdit>("编辑框_sep")->setText("_");
    // Stepping from one field to two joins the first two "_" fields, so the new ID becomes
    // "Homo_sapiens".
    window->stepFieldCount(1);
    EXPECT_EQ(window->fieldCount(), 2);
    EXPECT_EQ(newIdCaption(), "New ID [2]");
    EXPECT_EQ(newId(), "Homo_sapiens");
    unit<QToolButton>("调节器_sep1_up")->click();
    unit<QToolButton>("调节器_sep1_up")->click();  // 4 fields: none has them
    // Two up clicks take fieldCount from 2 to 4, but the names only have three fields, so the
    // caption stays at [3].
    EXPECT_EQ(newIdCaption(), "New ID [3]");
    // Five down clicks from 4 stop at 1, which is the lower bound.
    for (int i = 0; i < 5; ++i) unit<QToolButton>("调节器_sep1_down")->click();
    EXPECT_EQ(window->fieldCount(), 1);
    // Two fields again, so the built list maps each name to its first two fields.
    window->stepFieldCount(1);

    EXPECT_FALSE(idList()->isEnabled());
    // 按钮1 builds "raw=>new" lines from the names at the current field count. It also switches the
    // method to the user ID list, enables that list and its paste button, and puts the names box
    // text on the clipboard.
    unit<QPushButton>("按钮1")->click();
    EXPECT_EQ(idList()->toPlainText(), "Homo_sapiens_cytb=>Homo_sapiens\nMus_musculus_cytb=>Mus_musculus\n");
    EXPECT_TRUE(unit<QRadioButton>("单选框_Sort_User_ID")->isChecked());
    EXPECT_TRUE(idList()->isEnabled());
    EXPECT_TRUE(unit<QPushButton>("按钮_sort_paste")->isEnabled());
    EXPECT_EQ(QApplication::clipboard()->text(), names()->toPlainText());
    EXPECT_EQ(window->status(), "Info: Successfully copy to your clipboard!");

    // The built list sorts and renames.
    const std::string input = data.write("cytb.fasta", ">Mus_musculus_cytb\nGG\n>Homo_sapiens_cytb\nAA\n");
    window->appendFile(Q(input), true);
    unit<QPushButton>("按钮_Sort_Run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    // The records come out in the order of the ID list (Homo before Mus) and are renamed to its
    // new IDs.
    EXPECT_EQ(ReadBytes(data.file("cytb.sort.3.fasta")), ">Homo_sapiens\r\nAA\r\n>Mus_musculus\r\nGG\r\n");

    // Another method disables the list again.
    unit<QRadioButton>("单选框_Sort_auto")->click();
    EXPECT_FALSE(idList()->isEnabled());
    // The clear button is disabled along with the ID list.
    EXPECT_FALSE(unit<QPushButton>("按钮_Sort_clear")->isEnabled());
}

TEST_F(SortWindowTest, RenameWithPrefixWritesBesideEachTickedFile) {
    const std::string input = data.write("genes.fa", ">x\nAC\n>y\nGT\n");
    window->appendFile(Q(input), true);
    // The prefix "Gene" becomes Gene_1, Gene_2 in record order. The map file pairs each new name
    // with its old one, tab-separated.
    unit<QLineEdit>("编辑框_sep2")->setText("Gene");
    auto* rename = unit<QPushButton>("按钮2");
    rename->click();
    // Rename reports only through the status line, so the test waits on runsPending and the button
    // rather than on a dialog.
    ASSERT_TRUE(WaitUntil([&] { return !window->runsPending() && rename->isEnabled(); }));
    EXPECT_EQ(window->status(), "Info: Rename completed for all files!");
    EXPECT_EQ(ReadBytes(data.file("genes.fmt.fasta")), ">Gene_1\r\nAC\r\n>Gene_2\r\nGT\r\n");
    EXPECT_EQ(ReadBytes(data.file("genes.fmt.map")), "Gene_1\tx\r\nGene_2\ty\r\n");
    EXPECT_EQ(list()->count(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(SortWindowTest, AddDialogAndIdListExampleText) {
    const std::string input = data.write("a.fasta", ">a\nA\n");
    dialogs->filesToOpen.append(QStringList{Q(input)});
    // The scan button asks the dialog stub for files, and the file it answers with is listed
    // ticked.
    unit<QPushButton>("按钮sort_scan")->click();
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Please select your Fasta files to sort:");
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->item(0)->checkState(), Qt::Checked);

    // The ID list shows this example text until it is used.
    const QString example = "rawID1=>newID1\nrawID2\nrawID3=>newID3";
    EXPECT_EQ(idList()->toPlainText(), example);
    unit<QRadioButton>("单选框_Sort_User_ID")->click();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A press on the viewport clears the example, and leaving the box while it is still empty puts
    // the example back.
    QApplication::sendEvent(idList()->viewport(), &press);
    EXPECT_TRUE(idList()->toPlainText().isEmpty());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(idList(), &out);
    EXPECT_EQ(idList()->toPlainText(), example);
}

TEST(SortWindowRegistry, OpensByTitleAndClosingMidShowIsSafe) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    RegisterBatchWindows();
    // Opening by registered title returns a SortWindow at its default size of 800 by 526.
    QWidget* opened = WindowRegistry::instance().open(QStringLiteral("Corvidane::Sort::Classification"), nullptr);
    ASSERT_NE(qobject_cast<SortWindow*>(opened), nullptr);
    EXPECT_EQ(opened->size(), QSize(800, 526));
    TempFolder data;
    std::string text;
    // 200,000 records keep the Show worker busy long enough to delete the window under it.
    for (int i = 0; i < 200000; ++i) text += ">n" + std::to_string(i) + "\nA\n";
    auto* window = static_cast<SortWindow*>(opened);
    window->appendFile(Q(data.write("many.fa", text)), true);
    // Show is enabled directly, so it can be clicked without first selecting and previewing the
    // file.
    Unit<QPushButton>(window, "按钮sort_showID")->setEnabled(true);
    Unit<QPushButton>(window, "按钮sort_showID")->click();
    delete window;  // cancels the Show worker; nothing touches the gone window
    // Pending events are processed after the delete, so anything the cancelled worker queued is
    // delivered to a window that no longer exists.
    QCoreApplication::processEvents();
}

TEST(SortWindowClose, ClosingMidRunShowsNoMessageAndLeavesNoPartFile) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += ">n" + std::to_string(i) + "\nACGT\n";
    auto window = std::make_unique<SortWindow>(nullptr);
    for (const char* name : {"a.fa", "b.fa", "c.fa"}) window->appendFile(Q(data.write(name, text)), true);
    Unit<QPushButton>(window.get(), "按钮_Sort_Run")->click();
    window.reset();  // cancels the run and waits for it
    // The predicate is never true, so this only waits 100 ms for any late message.
    WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // Whatever was written is whole; no temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        // The four-character names are the inputs a.fa, b.fa and c.fa. Any other file must be a
        // finished output.
        EXPECT_TRUE(name.size() == 4 || name.ends_with(".sort.1.fasta")) << name;
        if (name.ends_with(".sort.1.fasta")) {
            EXPECT_EQ(std::filesystem::file_size(entry.path()), text.size() + 200000);  // CR LF lines
        }
    }
}

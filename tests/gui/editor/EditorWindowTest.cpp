/*
 * Exercises EditorWindow end to end: the pending file loading through the event loop, caret
 * position display, Save and Save As with refused and failed targets, drops, and very large files.
 * It also covers hand-offs of the text to the Align, Dna2Aa, Sort and GetORF windows through files
 * in the work folder, and every tool bar and menu entry. Each test builds its own editor.
 * Hand-offs are checked through the global values the editor sets and through the windows the
 * registry opens, which OpenedWindows records. SetUp registers every window, sets g_AlignMode to 9
 * so tests can see it left alone, and closes modal windows as they show; TearDown deletes any
 * registered window still open.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <map>

#include "app/Startup.h"
#include "batch/align/AlignWindow.h"
#include "editor/EditorActionTable.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
WindowRegistry& registry() { return WindowRegistry::instance(); }

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        // None of the mode-setting hand-offs checked here writes 9, so a later check for 9 shows
        // the mode was not touched.
        g_AlignMode = 9;
        RegisterEveryWindow();
        // Starting from an empty record means opened() sees only windows opened by this test.
        ClearOpenedWindows();
        // Modal windows (the Statistic window) are closed as soon as they show.
        registry().setModalHook([](QWidget* window) { window->close(); });
    }
    void TearDown() override {
        registry().setModalHook({});
        // More than one window of a title may be open, so each title is looked up again until none
        // is left.
        for (const char* title : {WindowTitle::Align, WindowTitle::Dna2Aa, WindowTitle::GetOrf, WindowTitle::Editor})
            while (QWidget* window = registry().find(QString::fromUtf8(title))) delete window;
    }

    // The text box's bytes.
    static std::string shown(EditorWindow& editor) { return editor.textBox()->text(); }
    static QString statusPart(EditorWindow& editor, int part) { return editor.statusParts()->part(part); }
    static void click(EditorWindow& editor, int index) { editor.toolBarAction(index)->trigger(); }
    // True if a window with this title was opened since the record was last cleared, whether or
    // not it is still open.
    bool opened(const char* title) const {
        for (const auto& record : OpenedWindows())
            if (record.title == QString::fromUtf8(title)) return true;
        return false;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};
}  // namespace

TEST_F(EditorWindowTest, OpensThePendingFileAndClearsIt) {
    const std::string path = data.write("genes.fas", ">a\r\nACGT\r\n>b\nTTGA");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    // The constructor takes and clears the pending file before loading ends; the current file is
    // set only once the text is read.
    EXPECT_EQ(g_EditorPendingFile, "");
    ASSERT_TRUE(FinishedLoading(editor));
    EXPECT_EQ(g_EditorCurrentFile, path);  // once it is read
    // LF line ends become CR LF, and a CR LF is added after the last line.
    EXPECT_EQ(shown(editor), ">a\r\nACGT\r\n>b\r\nTTGA\r\n");
    EXPECT_EQ(statusPart(editor, 0), Q("File: " + path));
    // "[*]" is Qt's place for the modified mark; a freshly loaded file counts as unmodified.
    EXPECT_EQ(editor.windowTitle(), "Corvidane::Editor - genes.fas[*]");
    EXPECT_FALSE(editor.isWindowModified());
    EXPECT_FALSE(Unit<QTabWidget>(&editor, "高级选择夹1")->isVisible());

    // Nothing pending: an empty editor without a current file.
    EditorWindow empty(nullptr);
    EXPECT_TRUE(shown(empty).empty());
    // An editor built with nothing pending also resets the shared current-file value.
    EXPECT_EQ(g_EditorCurrentFile, "");
}

TEST_F(EditorWindowTest, ClickShowsLineAndColumnOfTheCaret) {
    g_EditorPendingFile = data.write("genes.fas", ">first\nACGTACGTACGTACGT\nGGGGCCCCAAAATTTT\n>second\nAC\n");
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    struct Case { int line, column; };
    // Lines and columns are 1-based; (2, 17) and (5, 3) are the ends of "ACGTACGTACGTACGT" and
    // "AC", just past their last letter.
    for (const Case& at : {Case{3, 10}, Case{1, 1}, Case{2, 17}, Case{5, 3}}) {
        SequenceTextView* box = editor.textBox();
        const std::size_t position = box->buffer().LineStart(at.line - 1) + at.column - 1;
        const QRect caret = box->caretRect(position);
        // A click one pixel right of the caret's left edge lands nearest that position rather than
        // the one before it.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(caret.left() + 1, caret.center().y()));
        EXPECT_EQ(box->cursorPosition(), position);
        EXPECT_EQ(statusPart(editor, 1), QStringLiteral("Position: %1:%2").arg(at.line).arg(at.column));
    }
}

TEST_F(EditorWindowTest, SaveWritesCrLfToTheCurrentFileOrAskedPath) {
    const std::string path = data.write("genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.textBox()->setText(">a\r\nACGTTT\r\n>b\r\nCC");
    click(editor, EditorWindow::SaveButton);
    EXPECT_TRUE(dialogs->fileRequests.isEmpty());  // a current file is saved without asking
    // Save writes the bytes as shown, here without a final CR LF after "CC".
    EXPECT_EQ(ReadBytes(path), ">a\r\nACGTTT\r\n>b\r\nCC");
    EXPECT_EQ(statusPart(editor, 0), Q("File: " + path));

    // Save as: the chosen path becomes the current file; a cancelled dialog changes nothing.
    const std::string copy = data.file("copy.fas");
    dialogs->pathsToSave = {Q(copy)};
    click(editor, EditorWindow::SaveAsButton);
    EXPECT_EQ(ReadBytes(copy), ">a\r\nACGTTT\r\n>b\r\nCC");
    EXPECT_EQ(editor.currentFile(), copy);
    click(editor, EditorWindow::SaveAsButton);
    EXPECT_EQ(editor.currentFile(), copy);

    // Without a current file Save asks for a path.
    EditorWindow fresh(nullptr);
    fresh.textBox()->setText(">new\r\nAAA\r\n");
    dialogs->pathsToSave = {Q(data.file("new.fas"))};
    click(fresh, EditorWindow::SaveButton);
    EXPECT_EQ(ReadBytes(data.file("new.fas")), ">new\r\nAAA\r\n");
    EXPECT_EQ(fresh.currentFile(), data.file("new.fas"));
}

TEST_F(EditorWindowTest, FailedSaveIsReportedAndKeepsTheText) {
    // The folder of the file shown goes away (a removed stick) before the user saves.
    const std::string path = data.write("stick/genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.textBox()->setText(">a\r\nedited\r\n");
    // The folder is removed after loading, so the failure comes at save time.
    std::filesystem::remove_all(data.file("stick"));
    click(editor, EditorWindow::SaveButton);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(statusPart(editor, 0), "Info: Error: Saved failed.");
    EXPECT_EQ(shown(editor), ">a\r\nedited\r\n");
    EXPECT_EQ(editor.currentFile(), path);
}

// Save never opens a FIFO or a device: a FIFO without a reader would hold the window for ever, one
// with a reader would swallow the text and the save would count as done.
TEST_F(EditorWindowTest, SaveOntoAPathThatNamesNoRegularFileIsRefusedUnopened) {
    const std::string path = data.write("genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.textBox()->setText(">a\r\nedited\r\n");
    // The file shown is replaced by a FIFO meanwhile; a Save as chooses another FIFO, then /dev/null.
    // Readers wait on both FIFOs, so a writer that opened one would not hang the test.
    const std::string other = data.file("other.fifo.fas");
    // The file is removed so that a FIFO can take its path.
    std::filesystem::remove(path);
    int readers[2] = {-1, -1};
    for (int i : {0, 1}) {
        const std::string& fifo = i == 0 ? path : other;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A reader is opened first, non-blocking, so a writer's open on this FIFO would return
        // rather than wait and the test cannot hang.
        readers[i] = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(readers[i], 0);
    }
    dialogs->pathsToSave = {Q(other), Q("/dev/null")};
    // One Save onto the current path, then two Save As calls taking the other FIFO and /dev/null
    // in turn.
    for (int button :
         {int(EditorWindow::SaveButton), int(EditorWindow::SaveAsButton), int(EditorWindow::SaveAsButton)}) {
        dialogs->messages.clear();
        click(editor, button);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.endsWith(": not a regular file. The text was not saved."))
            << dialogs->messages[0].text.toStdString();
        EXPECT_EQ(statusPart(editor, 0), "Info: Error: Saved failed.");
    }
    for (const int reader : readers) {
        char byte = 0;
        // read gives 0 or -1 when no byte was written; any byte read would mean the editor wrote
        // through.
        EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing came through
        ::close(reader);
    }
    EXPECT_EQ(shown(editor), ">a\r\nedited\r\n");
    EXPECT_EQ(editor.currentFile(), path);
}

TEST_F(EditorWindowTest, SaveInAMissingFolderIsReportedAndKeepsTheCurrentFile) {
    EditorWindow editor(nullptr);
    editor.textBox()->setText(">a\r\nA\r\n");
    // With no current file Save asks for a path; the queued one lies in folders that do not exist.
    dialogs->pathsToSave = {Q(data.file("no/such/folder.fas"))};
    click(editor, EditorWindow::SaveButton);
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(editor.currentFile(), "");
    EXPECT_EQ(shown(editor), ">a\r\nA\r\n");
}

TEST_F(EditorWindowTest, BytesThatAreNotUtf8SurviveOpenAndSave) {
    // The two high bytes are not valid UTF-8; identical bytes after Save show the text is kept as
    // bytes, and the CR LF ends leave Save nothing else to change.
    const std::string bytes = std::string(">gene \xB5\xC4 one\r\nACGT\r\n");
    const std::string path = data.write("legacy.fas", bytes);
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    click(editor, EditorWindow::SaveButton);
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(EditorWindowTest, OpenLoadsAnySizeAndSetsTheFirstLength) {
    const std::string path = data.write("open.fas", ">a\nAC-GT\n>b\nAC\n");
    dialogs->filesToOpen = {{Q(path)}};
    EditorWindow editor(nullptr);
    // Checked before opening, so the check below shows that opening a file clears it.
    editor.toolBarAction(EditorWindow::ColorButton)->setChecked(true);
    click(editor, EditorWindow::OpenButton);
    ASSERT_TRUE(FinishedLoading(editor));
    EXPECT_EQ(shown(editor), ">a\r\nAC-GT\r\n>b\r\nAC\r\n");
    EXPECT_EQ(editor.currentFile(), path);
    // The first record's length counts the gap: "AC-GT" is 5.
    EXPECT_EQ(Unit<QLabel>(&editor, "标签长度信息")->text(), "length (1st seq) = 5");
    EXPECT_FALSE(editor.toolBarAction(EditorWindow::ColorButton)->isChecked());
}

TEST_F(EditorWindowTest, DropsReplaceTheText) {
    const std::string first = data.write("first.fas", ">one\nAAA\n");
    const std::string second = data.write("second.fas", ">two\nCCC\n");
    EditorWindow editor(nullptr);
    // Of several dropped files, only the first is opened.
    editor.OpenDroppedFileInEditor({Q(first), Q(second)});
    ASSERT_TRUE(FinishedLoading(editor));
    EXPECT_EQ(shown(editor), ">one\r\nAAA\r\n");
    EXPECT_EQ(editor.currentFile(), first);

    // Dropped text is no longer the file's: Save asks where, and the file keeps its text.
    QMimeData text;
    text.setText(">dropped\nGGG\n");
    // The drop is sent after a drag enter, the order in which Qt delivers them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.textBox()->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.textBox()->viewport(), &drop);
    // Dropped text gets CR LF line ends like a loaded file.
    EXPECT_EQ(shown(editor), ">dropped\r\nGGG\r\n");
    EXPECT_EQ(editor.currentFile(), "");
    EXPECT_TRUE(editor.isWindowModified());
    click(editor, EditorWindow::SaveButton);
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Save");
    // The file loaded earlier keeps its bytes.
    EXPECT_EQ(ReadBytes(first), ">one\nAAA\n");
}

TEST_F(EditorWindowTest, TwentyMegabyteFileOpens) {
    std::string fasta;
    const std::string line(60, 'A');
    int lines = 0;
    // Each record is a header plus 50 lines of 60 letters, and records are added until the text
    // passes 20,000,000 bytes; `lines` counts 51 lines per record.
    for (int record = 0; fasta.size() < 20'000'000; ++record) {
        fasta += ">r" + std::to_string(record) + "\n";
        for (int i = 0; i < 50; ++i, ++lines) fasta += line + "\n";
        ++lines;
    }
    fasta += ">last\nACGT\n";
    g_EditorPendingFile = data.write("large.fas", fasta);
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.show();
    SequenceTextView* box = editor.textBox();
    EXPECT_EQ(box->buffer().LineCount(),
              static_cast<std::size_t>(lines + 3));  // with the empty line after the last CR LF
    // Buffer lines are 0-based: the records fill 0 to lines-1 and ">last" is line `lines`, so
    // "ACGT" is lines+1.
    EXPECT_EQ(box->buffer().Line(lines + 1), "ACGT");
    box->setCursorPosition(box->text().size());
    editor.ShowCaretPosition();
    // The caret at the end of the text sits on the empty last line, shown 1-based as line lines+3,
    // column 1.
    EXPECT_EQ(statusPart(editor, 1), QStringLiteral("Position: %1:1").arg(lines + 3));
}

TEST_F(EditorWindowTest, SingleLineOfMillionsOfLettersIsEditedAndSavedByteForByte) {
    // A header, one line of 10,000,000 letters and a line holding a non-UTF-8 byte, all ending in
    // CR LF, give four buffer lines counting the empty one at the end.
    std::string fasta = ">chr1 one line\r\n";
    for (int i = 0; i < 10'000'000; ++i) fasta += "ACGT"[(i * 7 + i / 3) % 4];
    fasta += "\r\n\xB5 not UTF-8\r\n";
    const std::string path = data.write("chromosome.fas", fasta);
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    SequenceTextView* box = editor.textBox();
    EXPECT_EQ(box->buffer().LineCount(), 4u);

    // The caret goes to the far end of the long line, typing and deleting there leave the bytes as
    // they were, and Save writes them back exactly.
    const std::size_t lineEnd = box->buffer().LineEnd(1);
    box->setCursorPosition(lineEnd);
    editor.ShowCaretPosition();
    EXPECT_EQ(statusPart(editor, 1), "Position: 2:10000001");
    // The view must scroll sideways to keep the caret at the far end visible.
    EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect().center()));
    QTest::keyClicks(box, "NN");
    QTest::keyClick(box, Qt::Key_Backspace);
    // The two backspaces remove the two typed letters, so Save writes the loaded bytes.
    QTest::keyClick(box, Qt::Key_Backspace);
    click(editor, EditorWindow::SaveButton);
    EXPECT_TRUE(ReadBytes(path) == fasta);  // not EXPECT_EQ: a failure would print 10 MB
    // Undo restores only the last backspace, so one "N" comes back at the line end.
    box->undo();
    EXPECT_TRUE(shown(editor) == fasta.substr(0, lineEnd) + "N" + fasta.substr(lineEnd));
}

namespace {
// An item of the editor's "Editor" menu, the one the right button pops up.
QAction* menuAction(EditorWindow& editor, const QString& caption) {
    for (QAction* action : editor.editorMenu()->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

// One hand-off command: its trace name, how it is triggered, the file it must write in the work
// folder, and the g_AlignMode and Align page it must set.
struct AlignCase {
    const char* name;
    std::function<void(EditorWindow&)> command;
    const char* handoffFile;
    int mode;
    int page;
};
}  // namespace

TEST_F(EditorWindowTest, AlignHandoffsOfTextGoThroughTheWorkFolder) {
    // The mode numbers run 1 to 4, but Score and Trim open pages 2 and 1.
    const AlignCase cases[] = {
        {"Align", [](EditorWindow& e) { e.toolBarAction(EditorWindow::AlignButton)->trigger(); }, "_2align.fas", 1, 0},
        {"Score", [](EditorWindow& e) { e.toolBarAction(EditorWindow::ScoreButton)->trigger(); }, "_2score.fas", 2, 2},
        {"Trim", [](EditorWindow& e) { e.toolBarAction(EditorWindow::TrimButton)->trigger(); }, "_2trim.fas", 3, 1},
        {"Format", [](EditorWindow& e) { menuAction(e, "Alignment format conversion")->trigger(); }, "_2format.fas", 4,
         3},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow editor(nullptr);
        editor.textBox()->setText(">a\r\nAC-T\r\n>b\r\nACGT");
        // Each case uses a new editor with no current file, so the text itself is written to the
        // hand-off file.
        c.command(editor);
        const std::string handed = g_TempFolder + c.handoffFile;
        EXPECT_EQ(g_AlignHandoffFile, handed);
        EXPECT_EQ(g_AlignMode, c.mode);
        EXPECT_EQ(ReadBytes(handed), ">a\r\nAC-T\r\n>b\r\nACGT");
        auto* align = qobject_cast<AlignWindow*>(registry().find(QString::fromUtf8(WindowTitle::Align)));
        ASSERT_NE(align, nullptr);
        EXPECT_EQ(align->pages()->currentIndex(), c.page);
        auto* list = Unit<QListWidget>(align, "选择列表框1");
        ASSERT_GE(list->count(), 1);
        // The Align window lists the hand-off file first, ticked.
        EXPECT_EQ(list->item(0)->text(), Q(handed));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        // Deleted so that the next case's find() returns its own window.
        delete align;
    }
}

TEST_F(EditorWindowTest, ClearedTextIsNoLongerTheFilesAndIsHandedAsShown) {
    const std::string path = data.write("genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    click(editor, EditorWindow::ClearButton);
    EXPECT_TRUE(shown(editor).empty());
    EXPECT_EQ(editor.currentFile(), "");
    EXPECT_EQ(g_EditorCurrentFile, "");
    click(editor, EditorWindow::AlignButton);
    EXPECT_EQ(g_AlignHandoffFile, g_TempFolder + "_2align.fas");
    // The cleared text is handed as it stands, as an empty file, and not as the file loaded
    // before.
    EXPECT_EQ(ReadBytes(g_TempFolder + "_2align.fas"), "");
    click(editor, EditorWindow::SaveButton);  // asks where (cancelled here): the file keeps its text
    EXPECT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(ReadBytes(path), ">a\nACGT\n");
}

TEST_F(EditorWindowTest, TranslateHandsTextOrFileToDna2Aa) {
    {
        EditorWindow editor(nullptr);
        editor.textBox()->setText(">x\r\nATGAAA\r\n");
        // With no current file the text is written to the work folder for Dna2Aa.
        click(editor, EditorWindow::AaButton);
        EXPECT_EQ(ReadBytes(g_TempFolder + "_2DNA2aa.fas"), ">x\r\nATGAAA\r\n");
        QWidget* dna2aa = registry().find(QString::fromUtf8(WindowTitle::Dna2Aa));
        ASSERT_NE(dna2aa, nullptr);
        auto* list = Unit<QListWidget>(dna2aa, "选择列表框1");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), Q(g_TempFolder + "_2DNA2aa.fas"));
        EXPECT_EQ(g_Dna2AaHandoffFile, "");  // the window took it
        delete dna2aa;
    }
    const std::string path = data.write("genes.fas", ">y\nATG\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    // With a current file, the path itself is handed and no copy is written.
    editor.TranslateEditorText();
    QWidget* dna2aa = registry().find(QString::fromUtf8(WindowTitle::Dna2Aa));
    ASSERT_NE(dna2aa, nullptr);
    EXPECT_EQ(Unit<QListWidget>(dna2aa, "选择列表框1")->item(0)->text(), Q(path));

    // An empty editor hands nothing and says so.
    ClearOpenedWindows();
    click(editor, EditorWindow::ClearButton);
    click(editor, EditorWindow::AaButton);
    EXPECT_FALSE(opened(WindowTitle::Dna2Aa));
    EXPECT_EQ(statusPart(editor, 0), "Warnning: There is no sequence available!");
}

TEST_F(EditorWindowTest, SortAndOrfSetTheirValuesAndAskForTheirWindows) {
    EditorWindow editor(nullptr);
    editor.textBox()->setText(">s\r\nAAA\r\n");
    click(editor, EditorWindow::SortButton);
    const std::string handed = g_TempFolder + "_2sort.fas";
    EXPECT_EQ(ReadBytes(handed), ">s\r\nAAA\r\n");
    // Sort sets no align mode, so the value from SetUp remains.
    EXPECT_EQ(g_AlignMode, 9);
    EXPECT_TRUE(opened(WindowTitle::Sort));
    // The Sort window takes the file, ticked at the top of its list, and empties the value.
    QWidget* sort = registry().find(QString::fromUtf8(WindowTitle::Sort));
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(Unit<QListWidget>(sort, "选择列表框1")->item(0)->text(), Q(handed));
    EXPECT_EQ(Unit<QListWidget>(sort, "选择列表框1")->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(g_SortHandoffFile.empty());
    delete sort;

    // Without a current file the ORF search hands "", so the GetORF window lists nothing.
    g_GetOrfHandoffFile = "earlier";
    click(editor, EditorWindow::OrfButton);
    QWidget* getOrf = registry().find(QString::fromUtf8(WindowTitle::GetOrf));
    ASSERT_NE(getOrf, nullptr);
    EXPECT_EQ(Unit<QListWidget>(getOrf, "选择列表框1")->count(), 0);
    delete getOrf;

    // With one it hands the file as it stands on disk.
    const std::string path = data.write("orfs.fas", ">o\nATGAAATAA\n");
    g_EditorPendingFile = path;
    EditorWindow shownFile(nullptr);
    ASSERT_TRUE(FinishedLoading(shownFile));
    click(shownFile, EditorWindow::OrfButton);
    getOrf = registry().find(QString::fromUtf8(WindowTitle::GetOrf));
    ASSERT_NE(getOrf, nullptr);
    auto* list = Unit<QListWidget>(getOrf, "选择列表框1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), Q(path));
    // The GetORF window emptied the value after taking the path.
    EXPECT_EQ(g_GetOrfHandoffFile, "");
}

TEST_F(EditorWindowTest, UnwritableWorkFolderStopsTheHandoff) {
    // The work folder now names a folder that does not exist, so writing the hand-off file fails.
    g_TempFolder = data.file("missing/");
    g_AlignHandoffFile = "before";
    EditorWindow editor(nullptr);
    editor.textBox()->setText(">a\r\nA\r\n");
    click(editor, EditorWindow::ScoreButton);
    // The failed write leaves the hand-off value and the mode unchanged and opens no Align window.
    EXPECT_EQ(g_AlignHandoffFile, "before");
    EXPECT_EQ(g_AlignMode, 9);
    EXPECT_FALSE(opened(WindowTitle::Align));
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The reason, and where the work folder is changed.
    EXPECT_EQ(dialogs->messages[0].text, Q("Error: cannot write " + g_TempFolder +
                                           "_2score.fas: No such file or directory (the work folder can be changed "
                                           "in Setting > Temporary directory)"));
}

TEST_F(EditorWindowTest, GcRefusesAnEmptyTextAndExitClosesOnlyTheEditor) {
    // Opened through the registry so that Exit can delete it; the QPointer tells when it is gone.
    QPointer<QWidget> editor = registry().open(QString::fromUtf8(WindowTitle::Editor), nullptr);
    auto* window = qobject_cast<EditorWindow*>(editor.data());
    ASSERT_NE(window, nullptr);
    click(*window, EditorWindow::GcButton);
    EXPECT_EQ(statusPart(*window, 0), "Warnning: There is no sequence available!");
    // Statistic is modal, so the SetUp hook closes it at once; OpenedWindows still records that it
    // opened.
    EXPECT_FALSE(opened(EditorWindowTitle::Statistic));
    window->textBox()->setText(">a\r\nGC\r\n");
    click(*window, EditorWindow::GcButton);
    EXPECT_TRUE(opened(EditorWindowTitle::Statistic));

    click(*window, EditorWindow::ExitButton);
    // The editor goes away through the event loop, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return editor.isNull(); }));
}

TEST_F(EditorWindowTest, TitleMarksUnsavedEditsUntilSavedOrUndoneBack) {
    const std::string path = data.write("genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    ASSERT_TRUE(FinishedLoading(editor));
    editor.show();
    SequenceTextView* box = editor.textBox();
    EXPECT_FALSE(editor.isWindowModified());
    // Position 4 is the start of "ACGT" after ">a\r\n", so the typing gives "GGACGT".
    box->setCursorPosition(4);
    QTest::keyClicks(box, "GG");
    EXPECT_TRUE(editor.isWindowModified());
    // The native title shows "*" where the window title holds "[*]".
    EXPECT_EQ(editor.windowHandle()->title(), "Corvidane::Editor - genes.fas*");
    box->undo();
    // Undoing back to the loaded text counts as unmodified; after a Save, the saved text becomes
    // the new reference.
    EXPECT_FALSE(editor.isWindowModified());
    box->redo();
    EXPECT_TRUE(editor.isWindowModified());
    click(editor, EditorWindow::SaveButton);
    EXPECT_FALSE(editor.isWindowModified());
    box->undo();  // away from the saved text, and back
    EXPECT_TRUE(editor.isWindowModified());
    box->redo();
    EXPECT_FALSE(editor.isWindowModified());

    // The sequential view shows the text another way: no edit of its own.
    click(editor, EditorWindow::OneLineButton);
    EXPECT_FALSE(editor.isWindowModified());
    click(editor, EditorWindow::OneLineButton);
    EXPECT_FALSE(editor.isWindowModified());
    EXPECT_EQ(shown(editor), ">a\r\nGGACGT\r\n");

    // Cleared, the text is no longer the file's: the title loses the name.
    click(editor, EditorWindow::ClearButton);
    EXPECT_TRUE(editor.isWindowModified());
    EXPECT_EQ(editor.windowTitle(), "Corvidane::Editor[*]");
}

// The window stands while its file is read; meanwhile nothing can save the empty text over the file
// or hand it on, and closing asks nothing.
TEST_F(EditorWindowTest, WhileTheFileIsReadNoCommandTouchesIt) {
    const std::string path = data.write("genes.fas", ">a\nACGT\n");
    g_EditorPendingFile = path;
    EditorWindow editor(nullptr);
    editor.show();
    // The text arrives through the event loop, so it cannot be there yet.
    ASSERT_TRUE(editor.loading());
    EXPECT_TRUE(shown(editor).empty());
    EXPECT_FALSE(editor.hasUnsavedEdits());
    // Save, Align, Clear and typing are all ignored while loading: no dialog, no Align window, and
    // the file keeps its bytes.
    for (int button : {int(EditorWindow::SaveButton), int(EditorWindow::AlignButton), int(EditorWindow::ClearButton)})
        click(editor, button);
    QTest::keyClicks(editor.textBox(), "typed");
    EXPECT_FALSE(opened(WindowTitle::Align));
    EXPECT_TRUE(dialogs->fileRequests.isEmpty());
    EXPECT_EQ(ReadBytes(path), ">a\nACGT\n");
    ASSERT_TRUE(FinishedLoading(editor));
    EXPECT_EQ(shown(editor), ">a\r\nACGT\r\n");
    // Save is enabled again once loading ends.
    EXPECT_TRUE(editor.toolBarAction(EditorWindow::SaveButton)->isEnabled());

    QPointer<QWidget> reading;
    g_EditorPendingFile = path;
    // A second editor is opened through the registry and closed while still reading.
    reading = registry().open(QString::fromUtf8(WindowTitle::Editor), nullptr);
    ASSERT_TRUE(qobject_cast<EditorWindow*>(reading.data())->loading());
    EXPECT_TRUE(reading->close());
    // No question is asked on closing, since no text was there to lose.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// Every entry of the tool bar and the menus, pressed on an editor showing a saved file: it opens the
// window it names, or none, and only "Exit" closes the editor; no entry closes the window that owns
// it or ends the program. (An entry without an action does not build: ActionTable tests.)
TEST_F(EditorWindowTest, EveryButtonAndMenuItemDoesItsOwnCommandOnly) {
    // The handler records a program end instead of ending the test run.
    bool ended = false;
    SetProgramEndHandler([&](int) { ended = true; });
    const std::string file = data.write("genes.fas", ">a\r\nATGGCCAAATTTGGG\r\n>b\r\nATGGCCAAATTTGGA\r\n");
    // What a press opens, by caption; every other entry opens nothing.
    const std::map<std::string, const char*> opens = {
        {"Extr", EditorWindowTitle::Extraction},
        {"Extract columns", EditorWindowTitle::Extraction},
        {"Find", EditorWindowTitle::Search},
        {"Search", EditorWindowTitle::Search},
        {"GC", EditorWindowTitle::Statistic},
        {"GC content", EditorWindowTitle::Statistic},
        {"Align", WindowTitle::Align},
        {"Score", WindowTitle::Align},
        {"Trim", WindowTitle::Align},
        {"Alignment trimming", WindowTitle::Align},
        {"Alignment identity", WindowTitle::Align},
        {"Alignment format conversion", WindowTitle::Align},
        {"Sort", WindowTitle::Sort},
        {"AA", WindowTitle::Dna2Aa},
        {"Translate", WindowTitle::Dna2Aa},
        {"ORF", WindowTitle::GetOrf},
    };
    // Every editor gets this widget as owner, so the test can check that no entry closes it.
    QWidget owner;
    owner.show();
    // For one entry: opens a fresh editor on the saved file and triggers the action that `find`
    // returns. It then compares the windows opened, whether the editor closed, the owner's state
    // and any program end against what the caption calls for.
    const auto press = [&](const QString& what, const std::function<QAction*(EditorWindow&)>& find) {
        g_EditorPendingFile = file;
        QPointer<QWidget> opened = registry().open(QString::fromUtf8(WindowTitle::Editor), &owner);
        auto* editor = qobject_cast<EditorWindow*>(opened.data());
        ASSERT_NE(editor, nullptr) << what.toStdString();
        ASSERT_TRUE(FinishedLoading(*editor)) << what.toStdString();
        editor->show();
        QAction* action = find(*editor);
        ASSERT_NE(action, nullptr) << what.toStdString();
        // Cleared right before the trigger, so only what the action opened is counted.
        ClearOpenedWindows();
        action->trigger();
        const auto named = opens.find(action->text().toStdString());
        const bool closes = action->text() == "Exit";
        if (named == opens.end()) {
            EXPECT_TRUE(OpenedWindows().isEmpty()) << what.toStdString();
        } else {
            ASSERT_EQ(OpenedWindows().size(), 1) << what.toStdString();
            EXPECT_EQ(OpenedWindows()[0].title, QString::fromUtf8(named->second)) << what.toStdString();
        }
        // Only "Exit" may leave the editor deleted or hidden.
        EXPECT_EQ(opened.isNull() || !opened->isVisible(), closes) << what.toStdString();
        EXPECT_TRUE(owner.isVisible()) << what.toStdString();
        EXPECT_FALSE(ended) << what.toStdString();
        // An entry that changed the text ("CMP", "Clear") leaves edits: discarded on closing.
        dialogs->answers = {MessageAnswer::Discard};
        // Every other visible top-level window, the editor and whatever it opened, is closed, with
        // Discard queued for an editor that asks about edits.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &owner && window->isVisible()) window->close();
        dialogs->answers.clear();
        // Closed windows are deleted later; processing deferred deletes here lets the check below
        // see the editor gone before the next press.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull()) << what.toStdString();
    };
    // Every tool bar entry by index, separators skipped.
    for (int index = 0; index < EditorWindow::ButtonCount; ++index)
        if (!kEditorToolBar[index].isSeparator())
            press(QStringLiteral("button %1").arg(index), [index](EditorWindow& e) { return e.toolBarAction(index); });
    // Every menu entry, found by its menu's title in the menu bar and then by its caption.
    for (const EditorMenuEntry& entry : kEditorMenus) {
        if (entry.isSeparator()) continue;
        const QString menu = QString::fromUtf8(entry.menu), caption = QString::fromUtf8(entry.caption);
        press(menu + " / " + caption, [menu, caption](EditorWindow& e) -> QAction* {
            for (QAction* item : e.menuBar()->actions())
                if (item->menu() && item->text() == menu)
                    for (QAction* action : item->menu()->actions())
                        if (action->text() == caption) return action;
            return nullptr;
        });
    }
    // The handler is cleared so that it does not outlive this test.
    SetProgramEndHandler({});
}

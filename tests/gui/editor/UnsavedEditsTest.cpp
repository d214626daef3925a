/*
 * Checks that every way of leaving or replacing the editor's text asks about unsaved edits exactly
 * once, and acts on the answer. A fixture starts the program, opens an editor through the window
 * registry on a freshly written file, and can type four letters into it. A list of roads is then
 * taken under each stubbed answer, and the tests check the questions asked and the bytes on disk.
 * A modal hook answers the Exit window and closes every other modal window, so no test blocks. The
 * program end handler only records that the program ended. Further tests cover saving text that
 * has no file and hand-offs to tool windows, which offer only Save or Cancel.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

// Every road that would lose the editor's unsaved edits asks first; nothing asks when there are none.

namespace {
WindowRegistry& registry() { return WindowRegistry::instance(); }

// Typing "TTGG" at byte 4 turns this into ">a\r\nTTGGACGT\r\n".
constexpr const char* kSaved = ">a\r\nACGT\r\n";
constexpr const char* kOther = ">other\r\nTTTT\r\n";

class UnsavedEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        g_AlignMode = 9;
        RegisterEveryWindow();
        ClearOpenedWindows();
        // The Exit window is answered "Yes"; other modal windows close at once.
        registry().setModalHook([](QWidget* window) {
            // The Exit window is recognised by its title alone.
            if (window->windowTitle() == QString::fromUtf8(WindowTitle::Exit))
                Unit<QPushButton>(window, "按钮1")->click();
            else
                window->close();
        });
        // Ending the program only sets the flag, which the tool bar road reads.
        SetProgramEndHandler([this](int) { ended = true; });
    }
    void TearDown() override {
        // The QPointer is null if a road already deleted the window, and deleting null does
        // nothing.
        delete main.data();
        SetProgramEndHandler({});
        registry().setModalHook({});
        // Tool windows left by hand-offs are found by title and deleted until none remains.
        for (const char* title : {WindowTitle::Align, WindowTitle::Sort, WindowTitle::Dna2Aa, WindowTitle::GetOrf})
            while (QWidget* window = registry().find(QString::fromUtf8(title))) delete window;
    }

public:
    // The main window with an editor showing the saved file; with edited, four letters typed into it.
    void start(bool edited) {
        // Each run starts from a new main window and empty stub records, so earlier roads leave no
        // trace.
        delete main.data();
        ended = false;
        dialogs->messages.clear();
        dialogs->fileRequests.clear();
        // Both files are rewritten on every start so a Save from an earlier run does not carry
        // over.
        path = data.write("genes.fas", kSaved);
        other = data.write("other.fas", kOther);
        main = new MainWindow;
        // The pending file must be set before the registry opens the editor, which then loads it.
        g_EditorPendingFile = path;
        editor = qobject_cast<EditorWindow*>(registry().open(QString::fromUtf8(WindowTitle::Editor), main));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(FinishedLoading(*editor));
        editor->show();
        if (edited) {
            // Byte 4 is just after ">a\r\n".
            editor->textBox()->setCursorPosition(4);
            QTest::keyClicks(editor->textBox(), "TTGG");
        }
    }
    // Looks only in the editor's "File" menu and returns null when no item matches the caption.
    QAction* fileMenuItem(const QString& caption) const {
        for (QAction* menu : editor->menuBar()->actions())
            if (menu->text() == "File")
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == caption) return item;
        return nullptr;
    }
    // The editor shows the other file now.
    bool showsOther() { return editor && FinishedLoading(*editor) && editor->textBox()->text() == kOther; }
    // The editor counts as gone when it was deleted or is hidden.
    bool editorGone() const { return !editor || !editor->isVisible(); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::string path, other;
    QPointer<MainWindow> main;
    // QPointer lets the roads tell when a window was deleted.
    QPointer<EditorWindow> editor;
    bool ended = false;
};

// Keys as the user presses them: to the window in front.
bool PressKeys(QWidget* window, const char* keys) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);  // the main window in front of the editor it owns
    // If the window never becomes active, no keys are sent and the road counts as not taken.
    if (!QTest::qWaitForWindowActive(window)) return false;
    QTest::keySequence(window, QKeySequence(QString::fromLatin1(keys)));
    return true;
}

struct Road {
    const char* name;
    // Takes the road; true when it was taken (the text went).
    std::function<bool(UnsavedEditsTest&)> take;
};
}  // namespace

class UnsavedEditsRoads : public UnsavedEditsTest {
protected:
    const std::vector<Road> roads = {
        {"the editor's close box", [](UnsavedEditsTest& t) { return t.editor->close(); }},
        {"the editor's Exit button",
         [](UnsavedEditsTest& t) {
             // Triggering returns nothing, so the road is judged by whether the editor went.
             t.editor->toolBarAction(EditorWindow::ExitButton)->trigger();
             return t.editorGone();
         }},
        {"File > Exit (Ctrl+Q)",
         [](UnsavedEditsTest& t) {
             t.fileMenuItem("Exit")->trigger();
             return t.editorGone();
         }},
        {"File > Open",
         [](UnsavedEditsTest& t) {
             // The stubbed open dialog hands back the other file.
             t.dialogs->filesToOpen = {{Q(t.other)}};
             t.editor->toolBarAction(EditorWindow::OpenButton)->trigger();
             return t.showsOther();
         }},
        {"a dropped file",
         [](UnsavedEditsTest& t) {
             t.editor->OpenDroppedFileInEditor({Q(t.other)});
             return t.showsOther();
         }},
        {"Ctrl+W in the editor", [](UnsavedEditsTest& t) { return PressKeys(t.editor, "Ctrl+W") && t.editorGone(); }},
        {"closing the main window", [](UnsavedEditsTest& t) { return t.main->close(); }},
        {"Ctrl+Q in the main window",
         [](UnsavedEditsTest& t) { return PressKeys(t.main, "Ctrl+Q") && (!t.main || !t.main->isVisible()); }},
        {"the main tool bar's Exit",
         [](UnsavedEditsTest& t) {
             // Counts as taken only when the program end handler ran.
             t.main->MainToolbar2Click(20);
             return t.ended;
         }},
    };
};

TEST_F(UnsavedEditsRoads, CancelKeepsTextAndUndoDiscardKeepsTheFileSaveWritesIt) {
    const std::string edited = ">a\r\nTTGGACGT\r\n";
    for (const Road& road : roads) {
        for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Discard, MessageAnswer::Save}) {
            SCOPED_TRACE(std::string(road.name) + " answered " + std::to_string(static_cast<int>(answer)));
            start(true);
            ASSERT_EQ(editor->textBox()->text(), edited);
            dialogs->answers = {answer};
            const bool taken = road.take(*this);
            // Only Save/Discard/Cancel questions count, and each road must ask exactly one.
            const auto questions =
                std::count_if(dialogs->messages.begin(), dialogs->messages.end(),
                              [](const MessageRequest& m) { return m.buttons == MessageButtons::SaveDiscardCancel; });
            EXPECT_EQ(questions, 1);
            EXPECT_EQ(taken, answer != MessageAnswer::Cancel);
            // Only Save writes the edits; Discard and Cancel leave the saved bytes on disk.
            EXPECT_EQ(ReadBytes(path), answer == MessageAnswer::Save ? edited : kSaved);
            if (answer == MessageAnswer::Cancel) {
                ASSERT_TRUE(editor);
                EXPECT_EQ(editor->textBox()->text(), edited);
                EXPECT_TRUE(editor->isWindowModified());
                EXPECT_EQ(editor->currentFile(), path);
                // Undoing back to the saved text clears the modified mark.
                editor->textBox()->undo();
                EXPECT_EQ(editor->textBox()->text(), kSaved);
                EXPECT_FALSE(editor->isWindowModified());
            }
        }
    }
}

TEST_F(UnsavedEditsRoads, NothingAsksWhenTheTextIsSaved) {
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        start(false);
        // Without edits every road goes ahead and no Save/Discard/Cancel question appears.
        EXPECT_TRUE(road.take(*this));
        for (const MessageRequest& message : dialogs->messages)
            EXPECT_NE(message.buttons, MessageButtons::SaveDiscardCancel);
        EXPECT_EQ(ReadBytes(path), kSaved);
    }
}

// Save without a file asks where; cancelling that dialog keeps the text, as Cancel does.
TEST_F(UnsavedEditsTest, SavingTextWithoutAFileAsksWhereAndACancelledDialogKeepsIt) {
    start(false);
    // After Clear and typing, the text has no file.
    editor->toolBarAction(EditorWindow::ClearButton)->trigger();
    QTest::keyClicks(editor->textBox(), ">new");
    dialogs->answers = {MessageAnswer::Save};
    // With no path to give, the save dialog is cancelled, so the close fails and the text stays.
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(editor->textBox()->text(), ">new");

    dialogs->answers = {MessageAnswer::Save};
    dialogs->pathsToSave = {Q(data.file("new.fas"))};
    // With a path the text is written there, the close succeeds, and the original file is
    // untouched.
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(ReadBytes(data.file("new.fas")), ">new");
    EXPECT_EQ(ReadBytes(path), kSaved);
}

// The tools read the file as saved: with unsaved edits each hand-off asks to save first.
TEST_F(UnsavedEditsTest, HandoffsOfAnEditedFileAskToSaveItFirst) {
    struct Handoff {
        const char* name;
        int button;
        const char* window;
    };
    // Score and Trim open the Align window, as Align does.
    const Handoff handoffs[] = {{"Align", EditorWindow::AlignButton, WindowTitle::Align},
                                {"Score", EditorWindow::ScoreButton, WindowTitle::Align},
                                {"Trim", EditorWindow::TrimButton, WindowTitle::Align},
                                {"Sort", EditorWindow::SortButton, WindowTitle::Sort},
                                {"AA", EditorWindow::AaButton, WindowTitle::Dna2Aa},
                                {"ORF", EditorWindow::OrfButton, WindowTitle::GetOrf}};
    for (const Handoff& handoff : handoffs) {
        SCOPED_TRACE(handoff.name);
        start(true);
        // Clears the record so that only the window opened by this hand-off shows.
        ClearOpenedWindows();
        dialogs->answers = {MessageAnswer::Cancel};
        editor->toolBarAction(handoff.button)->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1);
        // A hand-off offers Save or Cancel, never Discard.
        EXPECT_EQ(dialogs->messages[0].buttons, MessageButtons::SaveCancel);
        EXPECT_TRUE(OpenedWindows().isEmpty());
        EXPECT_EQ(ReadBytes(path), kSaved);

        dialogs->answers = {MessageAnswer::Save};
        editor->toolBarAction(handoff.button)->trigger();
        // Saving writes the edits, and the tool then opens with the file's path as its first list
        // item.
        EXPECT_EQ(ReadBytes(path), ">a\r\nTTGGACGT\r\n");
        EXPECT_FALSE(editor->isWindowModified());
        QWidget* tool = registry().find(QString::fromUtf8(handoff.window));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(Unit<QListWidget>(tool, "选择列表框1")->item(0)->text(), Q(path));
        // Deleted so the next hand-off's lookup cannot find this window.
        delete tool;
    }
}

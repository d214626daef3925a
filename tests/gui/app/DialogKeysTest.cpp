/*
 * Tests the keyboard behaviour of the program's windows: Escape and Return closing dialogs, the
 * keys of the Exit question, Tab leaving text boxes, menu shortcuts, F1 and Ctrl+Q in the main
 * window, copying from the citation table, and each window's transient parent. The fixture starts
 * a test program folder, registers every window, and stubs dialogs and desktop services. Its modal
 * hook does nothing, so a modal window stays open while keys are sent. Windows open over a plain
 * owner widget. TearDown closes every other top-level window and flushes deferred deletes, so no
 * window carries into the next test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include "analysis/primer/PrimerDesignWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        RegisterEveryWindow();
        // A modal window stays open for the test to press its keys.
        WindowRegistry::instance().setModalHook([](QWidget*) {});
    }
    void TearDown() override {
        // Clears whatever hook SetUp or a test installed.
        WindowRegistry::instance().setModalHook({});
        // The owner is a fixture member and is destroyed with it, so only other windows are closed
        // here.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &owner) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the window as its opener does (modally where the program does) over the owner.
    QWidget* open(const char* title, Modality modality = Modality::Modal) {
        QWidget* window = WindowRegistry::instance().open(QString::fromUtf8(title), &owner, modality);
        // Lets a window that did open finish showing and settle its focus before any key is sent;
        // a null result skips this and callers assert on it.
        if (window) QCoreApplication::processEvents();
        return window;
    }
    // A key as the user presses it: to the widget with the focus, which passes on what it does not use.
    static void Press(QWidget* window, int key) {
        // Falls back to the window itself when nothing inside it has focus.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }
    static bool Closed(const QPointer<QWidget>& window) {
        // Flushing deferred deletes makes a window deleted on close read as null through QPointer;
        // a hidden window also counts as closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window || !window->isVisible();
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    FakeDesktopServices desktop;
    // Declared after desktop, so it is built after it and destroyed before it.
    ScopedDesktopServices desktopInstalled{desktop};
    QWidget owner;
};

// Matches the menu title and the action text exactly, '&' included, and returns the first match or
// null.
QAction* MenuItem(QWidget* window, const QString& menuTitle, const QString& item) {
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->title() == menuTitle)
            for (QAction* action : menu->actions())
                if (action->text() == item) return action;
    return nullptr;
}
}  // namespace

TEST_F(DialogKeysTest, EscapeClosesTheSmallWindowsAndTheHelpWindows) {
    const char* titles[] = {WindowTitle::News,    WindowTitle::About,        WindowTitle::Citation,
                            WindowTitle::Setting, WindowTitle::HelpDrawer,   WindowTitle::HelpFilter,
                            Primer3LicenceTitle,  WindowTitle::Cmp2SeqInput, EditorWindowTitle::Statistic,
                            WindowTitle::Update,  WindowTitle::ReportBug};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        QPointer<QWidget> window = open(title);
        ASSERT_TRUE(window);
        // Pressing an ordinary key first shows that it is Escape in particular, not any key, that
        // closes.
        Press(window, Qt::Key_A);  // an ordinary key closes nothing
        EXPECT_FALSE(Closed(window));
        Press(window, Qt::Key_Escape);
        EXPECT_TRUE(Closed(window));
    }
}

TEST_F(DialogKeysTest, ExitQuestionAnswersYesOnReturnAndSpaceAndNoOnEscape) {
    struct Case {
        int key;
        bool before, answer;
    };
    const Case cases[] = {
        {Qt::Key_Return, false, true},
        {Qt::Key_Enter, false, true},
        {Qt::Key_Space, false, true},  // the focused button is the default one
        {Qt::Key_Escape, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The flag starts opposite to the expected answer, so the test passes only if the key
        // actually sets it.
        g_ExitConfirmed = c.before;
        QPointer<QWidget> window = open(WindowTitle::Exit);
        ASSERT_TRUE(window);
        auto* yes = Unit<QPushButton>(window, "按钮1");
        auto* no = Unit<QPushButton>(window, "按钮2");
        EXPECT_TRUE(yes->isDefault()) << "the first button is drawn as the default";
        EXPECT_FALSE(no->isDefault());
        EXPECT_EQ(window->focusWidget(), yes);
        Press(window, c.key);
        EXPECT_TRUE(Closed(window));
        EXPECT_EQ(g_ExitConfirmed, c.answer);
    }
    // Any other key answers nothing.
    g_ExitConfirmed = true;
    QPointer<QWidget> window = open(WindowTitle::Exit);
    // N is neither a default-button key nor Escape, so the window stays open and the flag keeps
    // its preset true.
    Press(window, Qt::Key_N);
    EXPECT_FALSE(Closed(window));
    EXPECT_TRUE(g_ExitConfirmed);
}

// Boxes of IDs and of sequences take no tab: Tab and Shift+Tab move the focus on and back instead.
TEST_F(DialogKeysTest, TabLeavesTheIdAndSequenceBoxes) {
    struct Case {
        const char* title;
        std::vector<const char*> boxes;
    };
    for (const Case& c :
         {Case{WindowTitle::Merge, {"编辑框_merge_IDlist"}}, Case{WindowTitle::Cmp2SeqInput, {"编辑框1", "编辑框2"}}}) {
        SCOPED_TRACE(c.title);
        // Opened non-modally and made active, so focus moves can be read from an active window.
        QPointer<QWidget> window = open(c.title, Modality::NonModal);
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (const char* name : c.boxes) {
            SCOPED_TRACE(name);
            auto* box = Unit<QPlainTextEdit>(window, name);
            box->setFocus();
            QTest::keyClicks(box, "seq1");
            QTest::keyClick(box, Qt::Key_Tab);
            // The text is unchanged, so Tab inserted no tab character.
            EXPECT_EQ(box->toPlainText(), "seq1");
            EXPECT_NE(window->focusWidget(), box) << "Tab moves on";
            // Backtab goes to whichever widget took the focus, as a user's Shift+Tab would.
            QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(window->focusWidget(), box) << "Shift+Tab comes back";
        }
        window->close();
        EXPECT_TRUE(Closed(window));
    }
}

TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonOnlyWhereThereIsOne) {
    QPointer<QWidget> news = open(WindowTitle::News, Modality::NonModal);
    ASSERT_TRUE(news);
    EXPECT_TRUE(Unit<QPushButton>(news, "按钮1")->isDefault());  // "Close"
    Press(news, Qt::Key_Return);
    EXPECT_TRUE(Closed(news));

    // The Setting window has no default: Return in the work folder box only ends the typing.
    QPointer<QWidget> setting = open(WindowTitle::Setting);
    auto* folder = Unit<QLineEdit>(setting, "编辑框1");
    folder->setFocus();
    // The key is sent straight to the line edit that has the focus; the window must stay open, and
    // no button may be the default.
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_FALSE(Closed(setting));
    for (QPushButton* button : setting->findChildren<QPushButton*>()) EXPECT_FALSE(button->isDefault());
}

// The keys the guide promises, as the user types them (a desktop's standard list may leave one empty).
TEST_F(DialogKeysTest, MenuItemsCarryTheKeysTheGuideNames) {
    MainWindow main;
    // The main window's menu title carries its '&' and must be matched with it.
    QAction* open = MenuItem(&main, "&File", "Open a fasta file");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    QAction* guide = MenuItem(&main, "&Help", "User guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->shortcut(), QKeySequence(Qt::Key_F1));

    EditorWindow editor(nullptr);
    const std::pair<const char*, const char*> items[] = {
        {"Open", "Ctrl+O"}, {"Save", "Ctrl+S"}, {"Save as", "Ctrl+Shift+S"}, {"Exit", "Ctrl+Q; Ctrl+W"}};
    for (const auto& [caption, keys] : items) {
        QAction* item = MenuItem(&editor, "File", caption);
        ASSERT_NE(item, nullptr) << caption;
        EXPECT_EQ(item->shortcuts(), QKeySequence::listFromString(QString::fromUtf8(keys))) << caption;
    }
    QAction* search = MenuItem(&editor, "Find", "Search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
}

// F1 in the main window opens the user guide as its Manual button does; Ctrl+Q there asks the Exit
// question as its close box does (the keys' roads through unsaved edits are UnsavedEditsRoads').
TEST_F(DialogKeysTest, F1OpensTheGuideAndCtrlQAsksTheExitQuestion) {
    // Writes a placeholder PDF where the guide is looked for; the fake desktop records each path
    // it is asked to show.
    const std::string guide = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    MainWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F1);
    ASSERT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(desktop.shown[0].path, guide);

    QStringList asked;
    // Records each modal window's title, answers No through g_ExitConfirmed and closes the window,
    // so exactly one Exit question is expected and the main window stays shown.
    WindowRegistry::instance().setModalHook([&asked](QWidget* window) {
        asked << window->windowTitle();
        g_ExitConfirmed = false;  // "No"
        window->close();
    });
    QTest::keySequence(&main, QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(WindowTitle::Exit)});
    EXPECT_TRUE(main.isVisible());
}

TEST_F(DialogKeysTest, CtrlShiftSAsksWhereTheEditorSavesTo) {
    EditorWindow editor(nullptr);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keySequence(&editor, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // The dialog stub records file requests instead of showing a dialog, so the Save as request
    // can be counted.
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(dialogs->fileRequests.front().title, "Save as");
}

TEST_F(DialogKeysTest, CopyKeysCopyTheCitationsCurrentCell) {
    QWidget* window = open(WindowTitle::Citation, Modality::NonModal);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* table = Unit<QTableWidget>(window, "高级表格1");
    // Row 3, column 0 is expected to hold "Abstract".
    table->setCurrentCell(3, 0);
    table->setFocus();
    // Clearing first stops leftover clipboard text from passing the check.
    QApplication::clipboard()->clear();
    QTest::keySequence(table, QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(QApplication::clipboard()->text(), "Abstract");
    EXPECT_EQ(Unit<PartStatusBar>(window, "状态条1")->part(0), "Info: Copy successfully!");
}

TEST_F(DialogKeysTest, EveryWindowOpensOverItsOwner) {
    MainWindow main;
    main.show();
    // Opens every registered title over the main window and skips titles that yield no window;
    // each one that opens must name the main window's handle as its transient parent.
    for (const QString& title : WindowRegistry::instance().titles()) {
        SCOPED_TRACE(title.toStdString());
        QPointer<QWidget> window = WindowRegistry::instance().open(title, &main);
        if (!window) continue;
        QCoreApplication::processEvents();
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
        window->close();
    }
}

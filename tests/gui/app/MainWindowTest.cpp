/*
 * Drives the main window through its tool bars, menus, drops and help links. For each entry it
 * checks which window is asked for, with what modality and owner, and what the entry leaves in the
 * shared globals. The fixture resets the globals and registers the frame and batch windows, but
 * takes the editor out. It also installs a modal hook that records and closes each modal window,
 * so every press returns at once. OpenedWindows collects each window request; tests clear it
 * before a press and then expect exactly one record. Dialogs, desktop services and the program-end
 * handler are stubs, so no file choice, browser or exit happens for real.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>
#include <span>
#include <utility>

#include "app/CitationWindow.h"
#include "app/MainWindow.h"
#include "app/MainWindowActions.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/desktop/IniFile.h"
#include "support/FakeDesktopServices.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobals();
        // 9 is the align mode no entry sets, so any entry that changes the mode shows up as a
        // different value afterwards.
        g_AlignMode = 9;
        g_SystemLanguage = 1;
        RegisterFrameWindows();
        RegisterBatchWindows();
        // The editor has tests of its own; here the pending file shows what it would open.
        registry().remove("Corvidane::Editor");
        ClearOpenedWindows();
        // Modal windows would block the press that opens them. The hook notes the title for the
        // tests and closes the window, so control comes back to the test.
        registry().setModalHook([this](QWidget* window) {
            modalSeen.append(window->windowTitle());
            window->close();
        });
        // The window is built after the hook and registrations are in place, because its entries
        // look windows up in the registry when pressed.
        window = new MainWindow;
        window->attachToolTips();
        window->enableDrops();
        window->show();
    }
    // The hook and end handler capture this fixture, so they are cleared before the window goes,
    // and before the fixture itself does.
    void TearDown() override {
        registry().setModalHook({});
        SetProgramEndHandler({});
        delete window;
    }
    static WindowRegistry& registry() { return WindowRegistry::instance(); }

    // actions().value returns nullptr for an index past the end. A separator's widget is not a
    // QToolButton, so qobject_cast gives nullptr there as well.
    QToolButton* toolButton(QToolBar* bar, int index) {
        return qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().value(index)));
    }
    // Returns the first item whose text matches in the first menu with that title, or nullptr;
    // callers assert on the result.
    QAction* menuItem(const QString& menuTitle, const QString& item) {
        const QList<QMenu*> menus = window->findChildren<QMenu*>();
        for (QMenu* menu : menus)
            if (menu->title() == menuTitle)
                for (QAction* action : menu->actions())
                    if (action->text() == item) return action;
        return nullptr;
    }
    // A drag that enters the window and is dropped there, as the desktop delivers it.
    void drop(QMimeData* data) {
        // The enter event is sent before the drop at the same point, since a widget only gets the
        // drop after it has seen the drag enter.
        QDragEnterEvent enter(QPoint(20, 80), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDropEvent event(QPointF(20, 80), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
    // The editor is not registered here, so a request for it leaves only this record; the count
    // shows how many times the editor was asked for.
    int editorRequests() const {
        int count = 0;
        for (const auto& record : OpenedWindows()) count += record.title == "Corvidane::Editor";
        return count;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    FakeDesktopServices desktop;
    // Members are built in declaration order, so the scope is set up after the fake it points to
    // and removed before it.
    ScopedDesktopServices desktopScope{desktop};
    MainWindow* window = nullptr;
    QStringList modalSeen;
};
}  // namespace

TEST_F(MainWindowTest, FrameToolBarsAndMenuBar) {
    EXPECT_TRUE(window->windowTitle().startsWith("Corvidane: "));
    EXPECT_EQ(window->size(), QSize(800, 450));
    QStringList barMenus;
    for (QAction* action : window->menuBar()->actions()) barMenus.append(action->text());
    // Four menus are shown in the bar, and the translate menu is not among them.
    EXPECT_EQ(barMenus, (QStringList{"&File", "&Align", "&Drawer", "&Help"}));  // "Translate" stays hidden

    struct Button { int index; const char* caption; const char* tip; };
    const Button utility[] = {{0, "GeneDrawer", "Gene structure drawer based on annotation or sequences"},
                              {2, "Manual", "User guide to use Corvidane"}, {5, "Citation", "Corvidane paper"},
                              {7, "Bug", "Report a bug to author"}, {9, "About", nullptr}};
    const Button tools[] = {{4, "Sim", "Sequence similiarity within alignment"},
                            {7, "Merge", "Merge or concatante multiple fasta files"},
                            {11, "DNA2AA", "DNA translation or codon alignment guided by AA-alignment"},
                            {17, "Primer", "Design primers with Primer 3"}, {20, "Exit", "Close the program"}};
    auto check = [](QToolBar* bar, const Button& b) {
        QAction* action = bar->actions().value(b.index);
        ASSERT_NE(action, nullptr) << b.caption;
        EXPECT_EQ(action->text(), b.caption);
        if (b.tip) {
            EXPECT_EQ(action->toolTip(), b.tip);
        }
    };
    // The utility bar has 10 actions and the tools bar has 21, separators included; the indices in
    // the tables below count those separators.
    ASSERT_EQ(window->utilityBar()->actions().size(), 10);
    ASSERT_EQ(window->toolsBar()->actions().size(), 21);
    for (const Button& b : utility) check(window->utilityBar(), b);
    for (const Button& b : tools) check(window->toolsBar(), b);
    // These six separators split the tools bar into its groups. Button 20, Exit, is the last
    // action.
    for (int separator : {1, 6, 10, 13, 16, 19}) EXPECT_TRUE(window->toolsBar()->actions()[separator]->isSeparator());
    // Every button fits the window: none hides behind the tool bar's overflow arrow.
    EXPECT_TRUE(toolButton(window->toolsBar(), 20)->isVisible());
}

// Each case presses one bar button or menu item. It then checks the single window request it
// makes, and that pages of the Align window set g_AlignMode to 10 through 13.
TEST_F(MainWindowTest, EveryButtonAndMenuItemOpensItsWindow) {
    enum Source { Bar1, Bar2, Menu, Translate };
    struct Case {
        Source source;
        int index;           // tool-bar button
        const char* menu;    // menu title
        const char* item;    // menu item
        const char* title;
        Modality modality;
        int alignMode;       // -1: not touched
    };
    const Case cases[] = {
        {Bar1, 0, "", "", "Corvidane::GeneDrawer", Modality::NonModal, -1},
        {Bar1, 3, "", "", "Corvidane::News", Modality::NonModal, -1},
        {Bar1, 4, "", "", "Corvidane::Update", Modality::Modal, -1},
        {Bar1, 5, "", "", "Corvidane::Citation", Modality::NonModal, -1},
        {Bar1, 7, "", "", "Corvidane::ReportBug", Modality::Modal, -1},
        {Bar1, 8, "", "", "Corvidane::Setting", Modality::Modal, -1},
        {Bar1, 9, "", "", "Corvidane::About", Modality::Modal, -1},
        {Bar2, 0, "", "", "Corvidane::Editor", Modality::NonModal, -1},
        {Bar2, 2, "", "", "Corvidane::Align", Modality::NonModal, 10},
        {Bar2, 3, "", "", "Corvidane::Align", Modality::NonModal, 11},
        {Bar2, 4, "", "", "Corvidane::Align", Modality::NonModal, 12},
        {Bar2, 5, "", "", "Corvidane::Align", Modality::NonModal, 13},
        {Bar2, 7, "", "", "Corvidane::Merge", Modality::NonModal, -1},
        {Bar2, 8, "", "", "Corvidane::Sort::Classification", Modality::NonModal, -1},
        {Bar2, 9, "", "", "Corvidane::Filter", Modality::NonModal, -1},
        {Bar2, 12, "", "", "Corvidane::GetORF", Modality::NonModal, -1},
        {Bar2, 14, "", "", "Corvidane::Cmp2Seq", Modality::NonModal, -1},
        {Bar2, 15, "", "", "Corvidane::Cmp2Align", Modality::NonModal, -1},
        {Bar2, 17, "", "", "Corvidane::PrimerDesign", Modality::NonModal, -1},
        {Bar2, 18, "", "", "Corvidane::PAML::CODEML", Modality::NonModal, -1},
        {Menu, 0, "&Align", "Align", "Corvidane::Align", Modality::NonModal, 10},
        {Menu, 0, "&Align", "Alignment trimming", "Corvidane::Align", Modality::NonModal, 11},
        {Menu, 0, "&Align", "Alignment identity", "Corvidane::Align", Modality::NonModal, 12},
        {Menu, 0, "&Align", "Alignment format conversion", "Corvidane::Align", Modality::NonModal, 13},
        {Menu, 0, "&Drawer", "Exon-Intron structure", "Corvidane::GeneDrawer", Modality::NonModal, -1},
        {Menu, 0, "&Help", "About", "Corvidane::About", Modality::Modal, -1},
        {Translate, 0, "Translate", "DNA2AA", "Corvidane::DNA2AA", Modality::NonModal, -1},
        {Translate, 0, "Translate", "AA2DNA", "Corvidane:AA2DNA", Modality::NonModal, -1},
    };
    // Bar1 and Bar2 are 0 and 1, so adding one names them "bar 1" and "bar 2" in failure messages.
    for (const Case& c : cases) {
        const std::string what = c.source == Bar1 || c.source == Bar2
                                     ? "bar " + std::to_string(c.source + 1) + " button " + std::to_string(c.index)
                                     : std::string(c.menu) + " / " + c.item;
        ClearOpenedWindows();
        modalSeen.clear();
        g_AlignMode = 9;
        if (c.source == Bar1 || c.source == Bar2) {
            QToolButton* button = toolButton(c.source == Bar1 ? window->utilityBar() : window->toolsBar(), c.index);
            ASSERT_NE(button, nullptr) << what;
            button->click();
        } else {
            if (c.source == Translate) {
                // Button 11 is the drop-down that shows the translate menu. The menu is hidden
                // again before its item is triggered, so only the item's window is recorded.
                toolButton(window->toolsBar(), 11)->click();
                EXPECT_TRUE(window->translateMenu()->isVisible()) << what;
                window->translateMenu()->hide();
            }
            QAction* item = menuItem(c.menu, c.item);
            ASSERT_NE(item, nullptr) << what;
            item->trigger();
        }
        ASSERT_EQ(OpenedWindows().size(), 1) << what;
        const auto& record = OpenedWindows().first();
        EXPECT_EQ(record.title, c.title) << what;
        EXPECT_EQ(record.modality, c.modality) << what;
        EXPECT_EQ(record.owner, window) << what;
        // A case with -1 must leave the sentinel 9 in place.
        EXPECT_EQ(g_AlignMode, c.alignMode == -1 ? 9 : c.alignMode) << what;
        // The windows that exist really open: modal ones reach the modal hook, the others stay open.
        if (registry().has(c.title)) {
            if (c.modality == Modality::Modal) {
                EXPECT_EQ(modalSeen, QStringList{c.title}) << what;
            } else {
                QWidget* opened = registry().find(c.title);
                ASSERT_NE(opened, nullptr) << what;
                EXPECT_EQ(opened->parentWidget(), window) << what;
                opened->close();
                // Closing may schedule a deferred delete; flushing it here keeps the window from
                // surviving into the next case.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}

// Every entry of both tool bars and of the menus, pressed: it opens the window its table entry names
// (the Align window on the page of its align mode) or runs its command; only "Exit" ends the program
// and no entry closes the main window. (An entry without an action does not build: ActionTable tests.)
TEST_F(MainWindowTest, EveryEntryDoesWhatItsTableEntryNamesAndOnlyExitEnds) {
    int endedWith = -1;
    SetProgramEndHandler([&](int code) { endedWith = code; });
    // Each press starts from a cleared record list, an unended program and align mode 9.
    // Afterwards the window, modality, owner and align mode the table entry names are checked, or
    // no request at all if the entry has no window.
    const auto press = [&](const std::string& what, const MainAction& action, QAction* pressed) {
        ASSERT_NE(pressed, nullptr) << what;
        ClearOpenedWindows();
        modalSeen.clear();
        g_AlignMode = 9;
        endedWith = -1;
        pressed->trigger();
        // Hiding the menu and the tool tip keeps a press that shows either from leaking into the
        // next one.
        window->translateMenu()->hide();
        QToolTip::hideText();
        if (action.window) {
            ASSERT_EQ(OpenedWindows().size(), 1) << what;
            EXPECT_EQ(OpenedWindows()[0].title, action.window) << what;
            EXPECT_EQ(OpenedWindows()[0].modality, action.modality) << what;
            EXPECT_EQ(OpenedWindows()[0].owner, window) << what;
            EXPECT_EQ(g_AlignMode, action.alignMode < 0 ? 9 : action.alignMode) << what;
        } else {
            EXPECT_TRUE(OpenedWindows().isEmpty()) << what;
        }
        // The end handler sets 0 only when the entry's command is EndProgram; any other entry must
        // leave -1.
        EXPECT_EQ(endedWith, action.command == &MainWindow::EndProgram ? 0 : -1) << what;
        EXPECT_TRUE(window->isVisible()) << what;
        // Every other visible top-level window is closed, so a window opened by one entry is not
        // counted or hit by the next.
        for (QWidget* opened : QApplication::topLevelWidgets())
            if (opened != window && opened->isVisible()) opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    int exits = 0;
    // Each bar is paired with the table it was built from, so the same walk covers both bars.
    for (const auto& [bar, entries] : {std::pair{window->utilityBar(), std::span<const MainBarEntry>(kUtilityBar)},
                                       std::pair{window->toolsBar(), std::span<const MainBarEntry>(kToolsBar)}}) {
        // Separators are counted too, so a table entry always sits at the same index as its
        // action.
        ASSERT_EQ(bar->actions().size(), static_cast<qsizetype>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QAction* action = bar->actions()[static_cast<qsizetype>(i)];
            const std::string what = bar->objectName().toStdString() + " button " + std::to_string(i);
            EXPECT_EQ(action->isSeparator(), entries[i].isSeparator()) << what;
            if (entries[i].isSeparator()) continue;
            EXPECT_EQ(action->text(), entries[i].caption) << what;
            // Exits are counted over both bars, and the total must be exactly one.
            exits += entries[i].action.command == &MainWindow::EndProgram;
            press(what, entries[i].action, action);
        }
    }
    EXPECT_EQ(exits, 1);  // tool bar 2's "Exit"
    for (const MainMenuEntry& entry : kMainMenus) {
        if (entry.isSeparator()) continue;
        // Menu entries may open windows or run commands, but none may end the program.
        EXPECT_NE(entry.action.command, &MainWindow::EndProgram) << entry.caption;
        press(std::string(entry.menu) + " / " + entry.caption, entry.action,
              menuItem(QString::fromUtf8(entry.menu), QString::fromUtf8(entry.caption)));
    }
}

// The drop-down of tool bar 2's "DNA2AA" opens the window of the item chosen and nothing else: the
// choice reaches the tool bar too, and once fell through to the bar's default, ending the program.
TEST_F(MainWindowTest, TheDropDownOpensTheChosenWindowOnly) {
    bool ended = false;
    SetProgramEndHandler([&](int) { ended = true; });
    QToolButton* button = nullptr;
    // The drop-down is found through the table rather than a fixed index. If several entries were
    // drop-downs, the last one would be used.
    for (std::size_t i = 0; i < std::size(kToolsBar); ++i)
        if (kToolsBar[i].kind == ButtonKind::DropDown) button = toolButton(window->toolsBar(), static_cast<int>(i));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->menu(), window->translateMenu());
    for (const char* item : {"DNA2AA", "AA2DNA"}) {
        ClearOpenedWindows();
        bool chosen = false;
        // The arrow opens the menu and waits in it; the user picks the item.
        QTimer::singleShot(0, window, [&] {
            for (QAction* action : window->translateMenu()->actions())
                if (action->text() == item) {
                    action->trigger();
                    chosen = true;
                }
            window->translateMenu()->hide();
        });
        button->showMenu();
        EXPECT_TRUE(chosen) << item;
        ASSERT_EQ(OpenedWindows().size(), 1) << item;
        // The AA2DNA title has a single colon, and the comparison uses it as it stands.
        EXPECT_EQ(OpenedWindows()[0].title,
                  QString::fromUtf8(item) == "DNA2AA" ? "Corvidane::DNA2AA" : "Corvidane:AA2DNA");
        EXPECT_FALSE(ended) << item;
        EXPECT_TRUE(window->isVisible()) << item;
        // Menus are skipped here; only the windows the choice opened are closed.
        for (QWidget* opened : QApplication::topLevelWidgets())
            if (opened != window && opened->isVisible() && opened->isWindow() && !qobject_cast<QMenu*>(opened))
                opened->close();
    }
}

TEST_F(MainWindowTest, ExitButtonEndsAtOnceWithoutTheQuestion) {
    int endedWith = -1;
    SetProgramEndHandler([&](int code) { endedWith = code; });
    // Button 20 of the tools bar is Exit.
    toolButton(window->toolsBar(), 20)->click();
    EXPECT_EQ(endedWith, 0);
    EXPECT_TRUE(modalSeen.isEmpty());
    // Exiting also writes Index 0 to the Initialization section of Corvidane.ini in the program
    // folder.
    EXPECT_EQ(ReadProfileString(program.file("Corvidane.ini"), "Initialization", "Index", ""), "0");
}

TEST_F(MainWindowTest, DroppedFilesOpenTheFirstWithinTheSizeLimit) {
    const std::string first = program.write("first.fas", ">a\r\nACGT\r\n");
    const std::string second = program.write("second.fas", ">b\r\nACGT\r\n");
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(Q(first)), QUrl::fromLocalFile(Q(second))});
    drop(&two);
    // With two files dropped, only the first becomes pending, and one editor request is made.
    EXPECT_EQ(g_EditorPendingFile, first);
    EXPECT_EQ(editorRequests(), 1);

    const std::string large = program.write("large.fas", "");
    // 30 000 001 bytes, one byte past 30 000 000, is enough to be refused.
    std::filesystem::resize_file(large, 30'000'001);
    g_EditorPendingFile.clear();
    ClearOpenedWindows();
    QMimeData tooLarge;
    tooLarge.setUrls({QUrl::fromLocalFile(Q(large))});
    drop(&tooLarge);
    EXPECT_EQ(window->statusParts()->part(1), "Info: File size too large (>30Mb)!");
    EXPECT_EQ(editorRequests(), 0);
    // "Editor" then opens an empty editor: nothing is pending.
    toolButton(window->toolsBar(), 0)->click();
    EXPECT_EQ(editorRequests(), 1);
    EXPECT_TRUE(g_EditorPendingFile.empty());

    // A FIFO or a path that is gone opens nothing, and says why.
    const std::string fifo = program.file("pipe.fas");
    // A FIFO exists on disk but is not a regular file, so it is refused for a different reason
    // than a missing path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, why] :
         {std::pair{fifo, "not a regular file"}, std::pair{program.file("gone.fas"), "no such file"}}) {
        ClearOpenedWindows();
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(Q(path))});
        drop(&dropped);
        // The status names the path and the reason, and no editor is asked for.
        EXPECT_EQ(window->statusParts()->part(1), Q("Error: cannot open " + path + ": " + why));
        EXPECT_EQ(editorRequests(), 0);
    }
}

TEST_F(MainWindowTest, DroppedTextReplacesWhatTheEditorLoaded) {
    // The real editor: the dropped text wins over the pending file it has begun to read.
    RegisterEditorWindow();
    g_EditorPendingFile = program.write("waiting.fas", ">waiting\r\nAAAA\r\n");
    QMimeData text;
    text.setText(">dropped\nACGT\n");
    drop(&text);
    auto* editor = qobject_cast<EditorWindow*>(registry().find("Corvidane::Editor"));
    // The editor is taken out of the registry so the test can delete it itself below.
    registry().remove("Corvidane::Editor");
    ASSERT_NE(editor, nullptr);
    // The dropped newlines come back as CRLF, and the pending file's text does not appear.
    EXPECT_EQ(editor->textBox()->text(), ">dropped\r\nACGT\r\n");
    EXPECT_EQ(editor->currentFile(), "");  // the dropped text is no file's
    EXPECT_FALSE(editor->loading());
    delete editor;
}

TEST_F(MainWindowTest, FileMenuOpensAnyFileFromTheProgramFolder) {
    const std::string large = program.write("large.fas", "");
    std::filesystem::resize_file(large, 30'000'001);
    QAction* open = menuItem("&File", "Open a fasta file");
    ASSERT_NE(open, nullptr);
    // No file is queued in the dialog stub, so the dialog returns nothing and no editor is
    // requested.
    open->trigger();  // cancelled
    EXPECT_EQ(editorRequests(), 0);
    ASSERT_EQ(dialogs->fileRequests.size(), 1);
    // The dialog starts in the program folder, with a filter that matches any extension beginning
    // with .fa.
    EXPECT_EQ(dialogs->fileRequests[0].folder, Q(program.path()));
    EXPECT_EQ(dialogs->fileRequests[0].filter, "Fasta Files (*.fa*)");

    dialogs->filesToOpen.append(QStringList{Q(large)});
    open->trigger();
    // A 30 000 001-byte file opened from the menu is accepted, unlike the same file dropped.
    EXPECT_EQ(g_EditorPendingFile, large);  // no size limit here
    EXPECT_EQ(editorRequests(), 1);
}

TEST_F(MainWindowTest, ManualShowsTheGuideOrSaysItIsMissing) {
    toolButton(window->utilityBar(), 2)->click();
    // Without the guide, a tool tip names the folder it looked in and the desktop is never asked.
    EXPECT_EQ(QToolTip::text(), "Error! 'User_guide.pdf' not found in program folder: ~/doc/");
    EXPECT_TRUE(desktop.shown.empty());
    QToolTip::hideText();

    const std::string english = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    toolButton(window->utilityBar(), 2)->click();
    // The button and the Help item both open the same English guide.
    menuItem("&Help", "User guide")->trigger();
    ASSERT_EQ(desktop.shown.size(), 2u);
    EXPECT_EQ(desktop.shown[0].path, english);
    EXPECT_EQ(desktop.shown[1].path, english);

    const std::string chinese = program.write("doc/User_guide_Chinese.pdf", "%PDF-1.4\n");
    toolButton(window->utilityBar(), 2)->click();
    // SetUp set g_SystemLanguage to 1, so once the Chinese guide exists it is chosen over the
    // English one.
    EXPECT_EQ(desktop.shown.back().path, chinese);  // the language code is 1
}

// A desktop without a file manager or a browser: the guide is not shown, and the user is told where it is.
TEST_F(MainWindowTest, GuideThatNothingCouldOpenIsNamedWithItsPlace) {
    const std::string pdf = program.write("doc/User_guide.pdf", "%PDF-1.4\n");
    const std::string page = program.path() + "/doc/User_guide.html";
    // The fake desktop refuses every request, so each action must fall back to telling the user
    // where the file is.
    desktop.answer = false;
    const std::pair<std::function<void()>, std::string> actions[] = {
        {[&] { toolButton(window->utilityBar(), 2)->click(); }, pdf},
        {[&] { menuItem("&Help", "User guide")->trigger(); }, pdf},
        {[&] { menuItem("&Help", "Project page")->trigger(); }, page},
        {[&] { menuItem("&Help", "Publication link")->trigger(); }, page},
    };
    for (const auto& [act, path] : actions) {
        SCOPED_TRACE(path);
        dialogs->messages.clear();
        act();
        ASSERT_EQ(dialogs->messages.size(), 1);
        // The message gives the path and the desktop's own refusal text, and is shown once per
        // action.
        EXPECT_EQ(dialogs->messages[0].text, Q("No program of this desktop could open the file. It is at:\n" + path +
                                               "\n\nThe desktop said: " + FakeDesktopServices::kNoProgram));
    }
}

TEST_F(MainWindowTest, HelpPagesOpenThroughTheDesktop) {
    menuItem("&Help", "Project page")->trigger();
    menuItem("&Help", "Publication link")->trigger();
    CitationWindow citation;
    auto* link = Unit<QLabel>(&citation, "超级链接框1");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(link->text());
    const std::string page = QUrl::fromLocalFile(Q(program.path() + "/doc/User_guide.html")).toString().toStdString();
    // Project page opens the guide's HTML page. Publication link and the citation window's link
    // both open it at the citation anchor, and all three go through the desktop.
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{page, page + "#citation", page + "#citation"}));
}

// Checks the built program folder: a guide that starts with the PDF header and is over 10 000
// bytes, an HTML page with a citation anchor, and the image.
TEST(UserGuide, IsBuiltIntoTheProgramFolder) {
    const std::string doc = std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/doc/";
    const std::string pdf = ReadBytes(doc + "User_guide.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_GT(pdf.size(), 10'000u);
    EXPECT_NE(ReadBytes(doc + "User_guide.html").find("name=\"citation\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(doc + "corvidane.png"));
}

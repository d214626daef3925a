/*
 * Builds the home window from the action tables: the tool bars and menus are filled from
 * kUtilityBar, kToolsBar and kMainMenus, and each entry goes to runAction. runAction either calls
 * a member command or opens a window by title through WindowRegistry. Files reach the editor by
 * setting g_EditorPendingFile before its window opens, while dropped text goes straight into the
 * opened editor. Closing the window asks ConfirmExit and then ConfirmEndingWork, but the Exit
 * button asks only the second.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <filesystem>
#include <span>

#include "app/HelpPages.h"
#include "app/MainWindowActions.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "model/desktop/DesktopServices.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "ui/DropTarget.h"
#include "ui/FileDialogs.h"
#include "ui/NothingOpened.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramResources.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// The entry at an index of a bar, or nothing for an index past it.
const MainBarEntry* EntryAt(std::span<const MainBarEntry> bar, int index) {
    // The signed index is checked against the span size before the cast, so an index such as -1
    // gives nullptr rather than a huge unsigned position.
    return index >= 0 && index < static_cast<int>(bar.size()) ? &bar[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(MainWindowTitle));
    resize(800, 450);

    InitProgramResources();
    // The tool bars must exist before the menus: buildMenus reads toolsBar_'s actions to hang the
    // Translate menu on the drop-down button.
    buildToolBars();
    buildMenus();

    // The window's body is its drop area.
    auto* body = new QWidget(this);
    auto* logo = new QLabel(body);
    logo->setPixmap(QPixmap(QStringLiteral(":/corvidane.png")).scaledToHeight(96, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(QStringLiteral("Drop a FASTA file here to open it in the editor."), body);
    hint->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(body);
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(hint);
    layout->addStretch();
    setCentralWidget(body);

    // Part 0 holds the version text, and part 1 holds the messages of openFileInEditor.
    status_ = new PartStatusBar({0, 300}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(status_);
    status_->setPart(0, QString::fromUtf8(VersionText));
}

void MainWindow::buildToolBars() {
    // Every button hands its table entry to runAction, so a real click and MainToolbar1Click or
    // MainToolbar2Click take the same path.
    const auto run = [this](const MainAction& action) { runAction(action); };
    utilityBar_ = addToolBar(QStringLiteral("Utilities"));
    utilityBar_->setObjectName(QStringLiteral("工具条1"));
    FillToolBar(utilityBar_, kUtilityBar, run);

    // The break puts the Tools bar on its own row below the Utilities bar.
    addToolBarBreak();
    toolsBar_ = addToolBar(QStringLiteral("Tools"));
    toolsBar_->setObjectName(QStringLiteral("工具条2"));
    FillToolBar(toolsBar_, kToolsBar, run);

    // Compact buttons: all 21 places of tool bar 2 fit the window's 800 pixels, under every skin. The
    // button with a drop-down arrow keeps room for the arrow beside its caption, so a skin's frame
    // never draws the arrow over it.
    for (QToolBar* bar : {utilityBar_, toolsBar_}) {
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->setStyleSheet(
            QStringLiteral("QToolButton { padding: 2px 0px; } "
                           "QToolButton[popupMode=\"1\"] { padding-right: 12px; } "
                           "QToolButton::menu-button { width: 12px; }"));
    }
}

void MainWindow::buildMenus() {
    // Not on the menu bar: it pops up from tool bar 2's drop-down button.
    translateMenu_ = new QMenu(QString::fromUtf8(kTranslateMenuTitle), this);
    // Seeding the map with the Translate menu makes its entries land there instead of on the menu
    // bar. Every other title gets one menu-bar menu on first use, so all four "&Align" entries
    // share a single menu.
    QHash<QString, QMenu*> menus{{translateMenu_->title(), translateMenu_}};
    const auto menuFor = [this, &menus](const QString& title) {
        QMenu*& menu = menus[title];
        if (!menu) menu = menuBar()->addMenu(title);
        return menu;
    };
    FillMenus(kMainMenus, menuFor, [this](const MainAction& action) { runAction(action); });
    // Ctrl+Q quits as the close box does, through the same questions; the menus have no item for it.
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);

    // Tool bar 2's drop-down button ("DNA2AA") carries the Translate menu behind its arrow.
    const QList<QAction*> buttons = toolsBar_->actions();
    // The i-th entry of kToolsBar is paired with the i-th action of the bar, so the table and the
    // bar's actions must stay in step, separators included.
    for (std::size_t i = 0; i < std::size(kToolsBar); ++i) {
        if (kToolsBar[i].kind != ButtonKind::DropDown) continue;
        if (auto* button = qobject_cast<QToolButton*>(toolsBar_->widgetForAction(buttons.value(static_cast<int>(i))))) {
            button->setMenu(translateMenu_);
            // With MenuButtonPopup, a click on the caption runs the entry's action
            // (PopUpTranslateMenu), while the arrow opens the same menu directly.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void MainWindow::attachToolTips() {
    SetToolTips(utilityBar_, kUtilityBar);
    SetToolTips(toolsBar_, kToolsBar);
}

void MainWindow::enableDrops() {
    // A second call returns here, so drops are never wired twice.
    if (drops_) return;
    drops_ = new DropTarget(
        this, [this](const QStringList& paths) { OpenDroppedFile(paths); },
        [this](const QString& text) { OpenDroppedText(text); });
    drops_->setObjectName(QStringLiteral("拖放对象1"));
}

void MainWindow::openWindow(const char* title, Modality modality) {
    WindowRegistry::instance().open(QString::fromUtf8(title), this, modality);
}

void MainWindow::openEditor() { openWindow(WindowTitle::Editor); }

// A command takes precedence over a window. Otherwise a mode of 0 or more is written to
// g_AlignMode before the window opens; for example, "Trim" sets 11 and then opens the Align
// window.
void MainWindow::runAction(const MainAction& action) {
    if (action.command) {
        (this->*action.command)();
        return;
    }
    if (action.alignMode >= 0) g_AlignMode = action.alignMode;
    openWindow(action.window, action.modality);
}

void MainWindow::MainToolbar1Click(int index) {
    const MainBarEntry* entry = EntryAt(kUtilityBar, index);
    if (entry && !entry->isSeparator()) runAction(entry->action);
}

void MainWindow::MainToolbar2Click(int index) {
    const MainBarEntry* entry = EntryAt(kToolsBar, index);
    if (entry && !entry->isSeparator()) runAction(entry->action);
}

// The menu pops up at the current mouse position rather than under the button.
void MainWindow::PopUpTranslateMenu() { translateMenu_->popup(QCursor::pos()); }

void MainWindow::OpenProjectPage() { OpenHelpPage(HelpPage::ProjectPage, this); }

void MainWindow::OpenPublicationPage() { OpenHelpPage(HelpPage::Citation, this); }

void MainWindow::EndProgram() {
    // Unlike the close box, this path skips ConfirmExit; when ConfirmEndingWork refuses, nothing
    // happens and the window stays open.
    if (ConfirmEndingWork(this)) ExitProgramNow();
}

void MainWindow::openFileInEditor(const std::string& path) {
    // Only a regular file: a folder, a FIFO or a vanished path would give the editor nothing to open.
    const std::int64_t size = FileSizeOrUnknown(path);
    // A negative size marks a path with no usable size, and the message then tells an irregular
    // file apart from a missing one.
    if (size < 0) {
        status_->setPart(1, QStringLiteral("Error: cannot open ") + FromBytes(path) + QStringLiteral(": ") +
                                QString::fromUtf8(IsIrregularFile(path) ? NotRegularFileReason : "no such file"));
        return;
    }
    // A file over MaxViewFileSize is refused here, so g_EditorPendingFile keeps whatever it held
    // before.
    if (size > MaxViewFileSize) {
        status_->setPart(1, QStringLiteral("Info: File size too large (>30Mb)!"));
        return;
    }
    g_EditorPendingFile = path;
    openEditor();
}

void MainWindow::OpenFastaFromMenu() {
    const QString path = AskOpenFile(
        {this, FileKind::Fasta, QStringLiteral("Open a fasta file"), QStringLiteral("Fasta Files (*.fa*)")});
    // When no path comes back, the pending file and the editor are left untouched.
    if (path.isEmpty()) return;
    g_EditorPendingFile = ToBytes(path);
    openEditor();
}

void MainWindow::OpenDroppedFile(const QStringList& paths) {
    if (paths.isEmpty()) return;
    openFileInEditor(ToBytes(paths.first()));
}

void MainWindow::OpenDroppedText(const QString& text) {
    // open returns the window it shows; when that window is not an EditorWindow, qobject_cast
    // gives nullptr and the text is dropped.
    QWidget* editor = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), this);
    if (auto* window = qobject_cast<EditorWindow*>(editor)) window->ReplaceTextByDrop(text);
}

void MainWindow::OpenUserGuide() {
    const std::string chinese = ProgramPath("doc/User_guide_Chinese.pdf");
    const std::string english = ProgramPath("doc/User_guide.pdf");
    std::error_code error;
    // Both checks share one error_code, and this overload does not throw, so a failed check simply
    // counts as the file being absent.
    const bool hasChinese = std::filesystem::is_regular_file(chinese, error);
    const bool hasEnglish = std::filesystem::is_regular_file(english, error);
    if (!hasChinese && !hasEnglish) {
        // The tip is placed 100 by 50 pixels inside the utility bar's corner, measured from the
        // window's top-left, so it appears over the bar area.
        const QPoint at = geometry().topLeft() + utilityBar_->geometry().topLeft() + QPoint(100, 50);
        QToolTip::showText(at, QStringLiteral("Error! 'User_guide.pdf' not found in program folder: ~/doc/"), this);
        return;
    }
    // A system language of 1 or 3 picks the Chinese guide when it is present; any other value, or
    // an absent Chinese file, picks the English path.
    const bool chooseChinese = (g_SystemLanguage == 1 || g_SystemLanguage == 3) && hasChinese;
    const std::string& guide = chooseChinese ? chinese : english;
    ShowInExplorer(guide, false, SayIfNothingOpens(this, guide));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Because && short-circuits, ConfirmEndingWork is asked only after ConfirmExit agrees. Either
    // refusal ignores the event and keeps the window open.
    if (ConfirmExit(this) && ConfirmEndingWork(this))
        event->accept();
    else
        event->ignore();
}

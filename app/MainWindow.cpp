#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <filesystem>

#include "app/HelpPages.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "model/files/BatchOutputPath.h"
#include "model/desktop/DesktopServices.h"
#include "model/files/FileHelpers.h"
#include "model/desktop/ProgramFolder.h"
#include "ui/DialogService.h"
#include "ui/DropTarget.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramResources.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// A tool-bar button: caption and tip; a separator has neither.
struct ToolButton {
    const char* caption;
    const char* tip;
};

const ToolButton UtilityButtons[] = {
    {"GeneDrawer", "Gene structure drawer based on annotation or sequences"},
    {nullptr, nullptr},
    {"Manual", "User guide to use Corvidane"},
    {"News", "Update history"},
    {"Update", "Check for updates"},
    {"Citation", "Corvidane paper"},
    {nullptr, nullptr},
    {"Bug", "Report a bug to author"},
    {"Setting", "Global setting"},
    {"About", nullptr},
};

const ToolButton ToolButtons[] = {
    {"Editor", "Sequence file editor"},
    {nullptr, nullptr},
    {"Align", "Alignment construction"},
    {"Trim", "Alignment trimming"},
    {"Sim", "Sequence similiarity within alignment"},
    {"Format", "Alignment format conversion"},
    {nullptr, nullptr},
    {"Merge", "Merge or concatante multiple fasta files"},
    {"Sort", "Sort sequences in fasta files"},
    {"Filter", "Sequence filtration based on ID or others"},
    {nullptr, nullptr},
    {"DNA2AA", "DNA translation or codon alignment guided by AA-alignment"},
    {"ORF", "Predicting coding regions for sequences"},
    {nullptr, nullptr},
    {"2Seq", "Compare and view two sequences"},
    {"2Align", "Compare and view two alignment for a same gene"},
    {nullptr, nullptr},
    {"Primer", "Design primers with Primer 3"},
    {"PAML", "Positive selection identification"},
    {nullptr, nullptr},
    {"Exit", "Close the program"},
};
constexpr int TranslateButton = 11;

template <size_t N>
void fillToolBar(QToolBar* bar, const ToolButton (&buttons)[N]) {
    for (const ToolButton& button : buttons) {
        if (button.caption)
            bar->addAction(QString::fromUtf8(button.caption));
        else
            bar->addSeparator();
    }
}

template <size_t N>
void setTips(QToolBar* bar, const ToolButton (&buttons)[N]) {
    const QList<QAction*> actions = bar->actions();
    for (size_t i = 0; i < N && i < static_cast<size_t>(actions.size()); ++i)
        if (buttons[i].tip) actions[static_cast<int>(i)]->setToolTip(QString::fromUtf8(buttons[i].tip));
}

int indexOf(QToolBar* bar, QAction* action) { return static_cast<int>(bar->actions().indexOf(action)); }
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(MainWindowTitle));
    resize(800, 450);

    InitProgramResources();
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

    status_ = new PartStatusBar({0, 300}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(status_);
    status_->setPart(0, QString::fromUtf8(VersionText));
}

void MainWindow::buildToolBars() {
    utilityBar_ = addToolBar(QStringLiteral("Utilities"));
    utilityBar_->setObjectName(QStringLiteral("工具条1"));
    fillToolBar(utilityBar_, UtilityButtons);
    connect(utilityBar_, &QToolBar::actionTriggered, this,
            [this](QAction* action) { MainToolbar1Click(indexOf(utilityBar_, action)); });

    addToolBarBreak();
    toolsBar_ = addToolBar(QStringLiteral("Tools"));
    toolsBar_->setObjectName(QStringLiteral("工具条2"));
    fillToolBar(toolsBar_, ToolButtons);
    connect(toolsBar_, &QToolBar::actionTriggered, this,
            [this](QAction* action) { MainToolbar2Click(indexOf(toolsBar_, action)); });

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
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("Open a fasta file"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::OpenFastaFromMenu);

    QMenu* align = menuBar()->addMenu(QStringLiteral("&Align"));
    const char* alignItems[] = {"Align", "Alignment trimming", "Alignment identity", "Alignment format conversion"};
    for (int i = 0; i < 4; ++i)
        connect(align->addAction(QString::fromUtf8(alignItems[i])), &QAction::triggered, this,
                [this, i] { openAlign(10 + i); });

    QMenu* drawer = menuBar()->addMenu(QStringLiteral("&Drawer"));
    connect(drawer->addAction(QStringLiteral("Exon-Intron structure")), &QAction::triggered, this,
            [this] { openWindow(WindowTitle::GeneDrawer); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("About")), &QAction::triggered, this,
            [this] { openWindow(WindowTitle::About, true); });
    connect(help->addAction(QStringLiteral("User guide")), &QAction::triggered, this, &MainWindow::OpenUserGuide);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("Project page")), &QAction::triggered, this,
            [] { OpenHelpPage(HelpPage::ProjectPage); });
    connect(help->addAction(QStringLiteral("Publication link")), &QAction::triggered, this,
            [] { OpenHelpPage(HelpPage::Citation); });

    // Not on the menu bar: it pops up from tool bar 2's "DNA2AA" button.
    translateMenu_ = new QMenu(QStringLiteral("Translate"), this);
    connect(translateMenu_->addAction(QStringLiteral("DNA2AA")), &QAction::triggered, this,
            [this] { openWindow(WindowTitle::Dna2Aa); });
    connect(translateMenu_->addAction(QStringLiteral("AA2DNA")), &QAction::triggered, this,
            [this] { openWindow(WindowTitle::Aa2Dna); });
    QAction* translateButton = toolsBar_->actions().value(TranslateButton);
    if (auto* button = qobject_cast<QToolButton*>(toolsBar_->widgetForAction(translateButton))) {
        button->setMenu(translateMenu_);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void MainWindow::attachToolTips() {
    setTips(utilityBar_, UtilityButtons);
    setTips(toolsBar_, ToolButtons);
}

void MainWindow::enableDrops() {
    if (drops_) return;
    drops_ = new DropTarget(
        this, [this](const QStringList& paths) { OpenDroppedFile(paths); },
        [this](const QString& text) { OpenDroppedText(text); });
    drops_->setObjectName(QStringLiteral("拖放对象1"));
}

void MainWindow::openWindow(const char* title, bool modal) {
    WindowRegistry::instance().open(QString::fromUtf8(title), this, modal ? Modality::Modal : Modality::NonModal);
}

void MainWindow::openAlign(int mode) {
    g_AlignMode = mode;
    openWindow(WindowTitle::Align);
}

void MainWindow::openEditor() { openWindow(WindowTitle::Editor); }

void MainWindow::MainToolbar1Click(int index) {
    const QAction* action = utilityBar_->actions().value(index);
    const QString caption = action ? action->text() : QString();
    if (caption == "GeneDrawer")
        openWindow(WindowTitle::GeneDrawer);
    else if (caption == "Manual")
        OpenUserGuide();
    else if (caption == "News")
        openWindow(WindowTitle::News);
    else if (caption == "Update")
        openWindow(WindowTitle::Update, true);
    else if (caption == "Citation")
        openWindow(WindowTitle::Citation);
    else if (caption == "Bug")
        openWindow(WindowTitle::ReportBug, true);
    else if (caption == "Setting")
        openWindow(WindowTitle::Setting, true);
    else if (caption == "About")
        openWindow(WindowTitle::About, true);
}

void MainWindow::MainToolbar2Click(int index) {
    switch (index) {
        case 0: openEditor(); break;
        case 2: openAlign(10); break;
        case 3: openAlign(11); break;
        case 4: openAlign(12); break;
        case 5: openAlign(13); break;
        case 7: openWindow(WindowTitle::Merge); break;
        case 8: openWindow(WindowTitle::Sort); break;
        case 9: openWindow(WindowTitle::Filter); break;
        case TranslateButton: translateMenu_->popup(QCursor::pos()); break;
        case 12: openWindow(WindowTitle::GetOrf); break;
        case 14: openWindow(WindowTitle::Cmp2Seq); break;
        case 15: openWindow(WindowTitle::Cmp2Align); break;
        case 17: openWindow(WindowTitle::PrimerDesign); break;
        case 18: openWindow(WindowTitle::Codeml); break;
        default:
            if (ConfirmEndingWork(this)) ExitProgramNow();
            break;
    }
}

void MainWindow::openFileInEditor(const std::string& path) {
    // Only a regular file: a folder, a FIFO or a vanished path would give the editor nothing to open.
    const std::int64_t size = FileSizeOrUnknown(path);
    if (size < 0) {
        status_->setPart(1, QStringLiteral("Error: cannot open ") + FromBytes(path) + QStringLiteral(": ") +
                                QString::fromUtf8(IsIrregularFile(path) ? NotRegularFileReason : "no such file"));
        return;
    }
    if (size > MaxViewFileSize) {
        status_->setPart(1, QStringLiteral("Info: File size too large (>30Mb)!"));
        return;
    }
    g_EditorPendingFile = path;
    openEditor();
}

void MainWindow::OpenFastaFromMenu() {
    const QString path = DialogService::current().openFile(
        {this, QStringLiteral("Open a fasta file"), FromBytes(ProgramFolder()), QStringLiteral("Fasta Files (*.fa*)")});
    if (path.isEmpty()) return;
    g_EditorPendingFile = ToBytes(path);
    openEditor();
}

void MainWindow::OpenDroppedFile(const QStringList& paths) {
    if (paths.isEmpty()) return;
    openFileInEditor(ToBytes(paths.first()));
}

void MainWindow::OpenDroppedText(const QString& text) {
    QWidget* editor = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), this);
    if (auto* window = qobject_cast<EditorWindow*>(editor)) window->ReplaceTextByDrop(text);
}

void MainWindow::OpenUserGuide() {
    const std::string chinese = ProgramPath("doc/User_guide_Chinese.pdf");
    const std::string english = ProgramPath("doc/User_guide.pdf");
    std::error_code error;
    const bool hasChinese = std::filesystem::is_regular_file(chinese, error);
    const bool hasEnglish = std::filesystem::is_regular_file(english, error);
    if (!hasChinese && !hasEnglish) {
        const QPoint at = geometry().topLeft() + utilityBar_->geometry().topLeft() + QPoint(100, 50);
        QToolTip::showText(at, QStringLiteral("Error! 'User_guide.pdf' not found in program folder: ~/doc/"), this);
        return;
    }
    const bool chooseChinese = (g_SystemLanguage == 1 || g_SystemLanguage == 3) && hasChinese;
    ShowInExplorer(chooseChinese ? chinese : english);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ConfirmExit(this) && ConfirmEndingWork(this))
        event->accept();
    else
        event->ignore();
}

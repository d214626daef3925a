#include "editor/EditorWindow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/EditorText.h"
#include "model/FileHelpers.h"
#include "model/GeneticCode.h"
#include "model/ProgramFolder.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetStatistics.h"
#include "model/TextFileWriter.h"
#include "ui/DialogService.h"
#include "ui/DropTarget.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr int EditorFontPoints = 14;

// Reports a left-button release in the text, where the caret has just been placed.
class MouseReleaseWatcher : public QObject {
public:
    MouseReleaseWatcher(QObject* parent, std::function<void()> onRelease)
        : QObject(parent), onRelease_(std::move(onRelease)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            onRelease_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onRelease_;
};

QPlainTextEdit* ResultBox(const char* name, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}
}  // namespace

EditorWindow::EditorWindow(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Editor));
    resize(1080, 640);
    buildUnits();
    buildToolBar();
    buildMenus();

    // The created handler: one fixed-pitch font for the whole text, then the pending file.
    richEdit_.Attach(text_);
    richEdit_.SetFontSize(EditorFontPoints);
    richEdit_.SetFontName(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    if (g_EditorPendingFile.empty()) {
        setCurrentFile("");
    } else {
        showFile(g_EditorPendingFile);
        g_EditorPendingFile.clear();
    }
}

void EditorWindow::buildUnits() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);

    text_ = new QPlainTextEdit(central);
    text_->setObjectName(QStringLiteral("超级编辑框1"));
    // Sequences run on in one line each, as they stand in the file; the view scrolls sideways.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { editorMenu_->popup(text_->viewport()->mapToGlobal(at)); });
    text_->viewport()->installEventFilter(new MouseReleaseWatcher(this, [this] { ShowCaretPosition(); }));
    column->addWidget(text_, 1);

    lengthLabel_ = new QLabel(central);
    lengthLabel_->setObjectName(QStringLiteral("标签长度信息"));
    column->addWidget(lengthLabel_);

    // The side panel below the text: group comparison, too-short filter, selection results.
    sidePanel_ = new QTabWidget(central);
    sidePanel_->setObjectName(QStringLiteral("高级选择夹1"));
    sidePanel_->tabBar()->hide();
    sidePanel_->setFixedHeight(145);

    auto* group = new QWidget(sidePanel_);
    auto* groupGrid = new QGridLayout(group);
    groupIds1_ = ResultBox("编辑框1", group);
    groupIds2_ = ResultBox("编辑框2", group);
    groupGrid->addWidget(new QLabel(QStringLiteral("ID list of group 1"), group), 0, 0);
    groupGrid->addWidget(new QLabel(QStringLiteral("ID list of group 2"), group), 0, 1);
    groupGrid->addWidget(groupIds1_, 1, 0);
    groupGrid->addWidget(groupIds2_, 1, 1);
    groupGrid->addWidget(NamedButton("按钮groupRun", QStringLiteral("Run"), group), 1, 2);
    auto* comparison = new QTreeWidget(group);
    comparison->setObjectName(QStringLiteral("超级列表框1"));
    comparison->setRootIsDecorated(false);
    comparison->setHeaderLabels({QStringLiteral("Position"), QStringLiteral("Group1"), QStringLiteral("Group2"),
                                 QStringLiteral("Codon1"), QStringLiteral("Codon2"), QStringLiteral("=Save=")});
    groupGrid->addWidget(comparison, 0, 3, 2, 1);
    groupGrid->setColumnStretch(3, 1);
    sidePanel_->addTab(group, QStringLiteral("group"));

    auto* filter = new QWidget(sidePanel_);
    auto* filterGrid = new QGridLayout(filter);
    auto* aligned = new QLabel(QStringLiteral("Are these sequences aligned?"), filter);
    aligned->setObjectName(QStringLiteral("标签3"));
    auto* yes = new QRadioButton(QStringLiteral("Yes"), filter);
    yes->setObjectName(QStringLiteral("单选框Yes"));
    yes->setChecked(true);
    auto* no = new QRadioButton(QStringLiteral("No"), filter);
    no->setObjectName(QStringLiteral("单选框No"));
    auto* tooShort = new QLabel(QStringLiteral("==>The IDs of too short sequences:"), filter);
    tooShort->setObjectName(QStringLiteral("标签4"));
    filterGrid->addWidget(aligned, 0, 0);
    filterGrid->addWidget(yes, 0, 1);
    filterGrid->addWidget(no, 0, 2);
    filterGrid->addWidget(tooShort, 1, 0);
    filterGrid->addWidget(ResultBox("编辑框ED_Filter", filter), 2, 0, 1, 5);
    filterGrid->addWidget(NamedButton("超级按钮1", QStringLiteral("== Run =="), filter), 0, 3);
    filterGrid->addWidget(NamedButton("超级按钮2", QStringLiteral("Stop"), filter), 0, 4);
    sidePanel_->addTab(filter, QStringLiteral("filter"));

    auto* translate = new QWidget(sidePanel_);
    auto* translateGrid = new QGridLayout(translate);
    auto* outLabel = new QLabel(QStringLiteral("==>Translation out:"), translate);
    outLabel->setObjectName(QStringLiteral("标签ED_AA"));
    auto* code = new QComboBox(translate);
    code->setObjectName(QStringLiteral("组合框1"));
    for (std::string_view item : kGeneticCodeItems) code->addItem(QString::fromUtf8(item.data(), item.size()));
    code->setCurrentIndex(0);
    auto* close = NamedButton("图形按钮1", QStringLiteral("Close"), translate);
    connect(close, &QPushButton::clicked, sidePanel_, &QWidget::hide);
    translateGrid->addWidget(outLabel, 0, 0);
    translateGrid->addWidget(code, 0, 1);
    translateGrid->addWidget(close, 0, 2);
    translateGrid->addWidget(ResultBox("编辑框ED_AA", translate), 1, 0, 1, 3);
    translateGrid->setColumnStretch(0, 1);
    sidePanel_->addTab(translate, QStringLiteral("translate"));
    sidePanel_->hide();
    column->addWidget(sidePanel_);
    setCentralWidget(central);

    status_ = new PartStatusBar({0, 300}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(status_);

    drops_ = new DropTarget(
        text_, [this](const QStringList& paths) { OpenDroppedFileInEditor(paths); },
        [this](const QString& text) { ReplaceTextByDrop(text); });
    drops_->setObjectName(QStringLiteral("拖放对象1"));
}

void EditorWindow::setCurrentFile(const std::string& path) {
    currentFile_ = path;
    g_EditorCurrentFile = path;
}

void EditorWindow::showFile(const std::string& path) {
    // ReadTextFile opens the file read-only and gives "" for a file it cannot read.
    EditorText shown = DecodeFileBytes(ReadTextFile(path));
    latin1_ = shown.latin1;
    text_->setPlainText(shown.text);
    setCurrentFile(path);
    status_->setPart(0, QStringLiteral("File: ") + FromBytes(path));
}

void EditorWindow::setLengthLabel(const std::string& path) {
    SequenceSet set;
    set.LoadFasta(path);
    lengthLabel_->setText(QStringLiteral("length (1st seq) = ") + QString::number(AlignmentLength(set)));
    if (actions_[GroupButton]->isChecked()) {
        const QString names = FromProgramText(set.NamesText());
        groupIds1_->setPlainText(names);
        groupIds2_->setPlainText(names);
        std::error_code ignored;
        std::filesystem::remove(g_TempFolder + "_2group.fas", ignored);
    }
}

void EditorWindow::EditorOpen() {
    const QString path = DialogService::current().openFile(
        {this, QStringLiteral("Open"), FromBytes(ProgramFolder()), QStringLiteral("Fasta (*.fa*);;All (*)")});
    if (path.isEmpty()) return;
    showFile(ToBytes(path));
    actions_[ColorButton]->setChecked(false);
    setLengthLabel(ToBytes(path));
}

std::string EditorWindow::textBytes() const { return EncodeEditorText(text_->toPlainText(), latin1_); }

bool EditorWindow::writeText(const std::string& path) {
    // Whole or nothing: a failed save leaves the file on disk as it was, and the text stays here.
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.Write(textBytes());
    if (out.Close()) return true;
    status_->setPart(0, QStringLiteral("Info: Error: Saved failed."));
    ShowMessage(this, QStringLiteral("Error: cannot write ") + FromBytes(path) + QStringLiteral(". The text was not saved."),
                QStringLiteral("Error:"), MessageIcon::Error);
    return false;
}

void EditorWindow::EditorSave() {
    if (currentFile_.empty()) {
        const QString path = DialogService::current().saveFile(
            {this, QStringLiteral("Save"), FromBytes(ProgramFolder()), QStringLiteral("Fasta (*.fa*);;All Files (*)")});
        if (path.isEmpty()) return;
        if (!writeText(ToBytes(path))) return;
        setCurrentFile(ToBytes(path));
    } else if (!writeText(currentFile_)) {
        return;
    }
    status_->setPart(0, QStringLiteral("File: ") + FromBytes(currentFile_));
}

void EditorWindow::EditorSaveAs() {
    const QString path = DialogService::current().saveFile(
        {this, QStringLiteral("Save as"), FromBytes(ProgramFolder()), QStringLiteral("*.fas (*.fa*)")});
    if (path.isEmpty()) return;
    if (!writeText(ToBytes(path))) return;
    setCurrentFile(ToBytes(path));
    status_->setPart(0, QStringLiteral("File: ") + path);
}

void EditorWindow::ShowCaretPosition() {
    // Lines are the text's lines (no wrapping), both numbers counted from 1.
    const QTextCursor cursor = text_->textCursor();
    const int start = cursor.selectionStart();
    const QTextBlock block = text_->document()->findBlock(start);
    status_->setPart(1, QStringLiteral("Position: %1:%2").arg(block.blockNumber() + 1).arg(start - block.position() + 1));
}

void EditorWindow::OpenDroppedFileInEditor(const QStringList& paths) {
    if (paths.isEmpty()) return;
    actions_[ColorButton]->setChecked(false);
    showFile(ToBytes(paths.first()));
}

void EditorWindow::ReplaceTextByDrop(const QString& text) {
    // The current file stays: a following Save writes the dropped text into it.
    text_->setPlainText(text);
}

void RegisterEditorWindow() {
    // Every load makes a new editor, so a file handed while one is open is still shown.
    WindowRegistry::instance().add(
        QString::fromUtf8(WindowTitle::Editor), [](QWidget* owner) { return new EditorWindow(owner); }, false);
}

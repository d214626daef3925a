/*
 * Builds the editor window and runs its file life cycle. The constructor lays out the text, a
 * length label, a three-page side panel and the status bar, then shows g_EditorPendingFile when
 * one was left for it. showFile reads a file in a background job; while loadId_ is set, setLoading
 * keeps the window disabled, and the job's second function installs the text, resets the
 * sequential view and records the file. hasUnsavedEdits drives the title's modified mark and
 * guards each way of dropping the text: open, drop, close and handing the file to a tool.
 * writeText is where the text reaches the disk.
 */
#include "editor/EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <new>

#include "editor/ExtractionWindow.h"
#include "editor/SearchWindow.h"
#include "editor/SequenceTextView.h"
#include "editor/StatisticWindow.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/GeneticCode.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/DropTarget.h"
#include "ui/FileDialogs.h"
#include "ui/FileLoader.h"
#include "ui/JobGroup.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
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
    // Only observes: the event always goes on to QObject's default handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            onRelease_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onRelease_;
};

QPlainTextEdit* ResultBox(const char* name, QWidget* parent) { return Named(new QPlainTextEdit(parent), name); }

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QPushButton(caption, parent), name);
}
}  // namespace

// Qt::Window makes the editor a top-level window of its own while still owned by owner.
EditorWindow::EditorWindow(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    resize(1080, 640);
    buildUnits();
    buildToolBar();
    buildMenus();

    // The created handler: one fixed-pitch font for the whole text, then the pending file.
    richEdit_.Attach(text_);
    richEdit_.SetFontSize(EditorFontPoints);
    // The system's fixed-pitch family keeps sequence columns lined up.
    richEdit_.SetFontName(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // Each edit recomputes the title's modified mark.
    connect(text_, &SequenceTextView::textChanged, this, [this] { setWindowModified(hasUnsavedEdits()); });
    // With no pending file the title is set for an unnamed text. The pending path is cleared once
    // used, so a later editor does not open it again; withSet false skips the length and names.
    if (g_EditorPendingFile.empty()) {
        setCurrentFile("");
    } else {
        showFile(g_EditorPendingFile, false);
        g_EditorPendingFile.clear();
    }
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildUnits() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);

    text_ = Named(new SequenceTextView(central), "超级编辑框1");
    text_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, so it is mapped from the viewport to place the
    // menu.
    connect(text_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { editorMenu_->popup(text_->viewport()->mapToGlobal(at)); });
    // Mouse events reach the viewport rather than the view, so the filter sits there; this window
    // owns it.
    text_->viewport()->installEventFilter(new MouseReleaseWatcher(this, [this] { ShowCaretPosition(); }));
    column->addWidget(text_, 1);

    lengthLabel_ = Named(new QLabel(central), "标签长度信息");
    column->addWidget(lengthLabel_);

    // The side panel below the text: group comparison, too-short filter, selection results.
    sidePanel_ = Named(new QTabWidget(central), "高级选择夹1");
    // The tab bar is hidden; pages are chosen only by index, in the order group, filter, translate
    // added below.
    sidePanel_->tabBar()->hide();
    sidePanel_->setFixedHeight(145);
    sidePanel_->addTab(buildGroupPage(), QStringLiteral("group"));
    sidePanel_->addTab(buildFilterPage(), QStringLiteral("filter"));
    sidePanel_->addTab(buildTranslatePage(), QStringLiteral("translate"));
    sidePanel_->hide();
    column->addWidget(sidePanel_);
    setCentralWidget(central);

    status_ = Named(new PartStatusBar({0, 300}, this), "状态条1");
    setStatusBar(status_);

    // Dropped files open in the editor, dropped text replaces it, and a dropped web address is
    // fetched.
    drops_ = Named(new DropTarget(
                       text_, [this](const QStringList& paths) { OpenDroppedFileInEditor(paths); },
                       [this](const QString& text) { ReplaceTextByDrop(text); }),
                   "拖放对象1");
    drops_->setWebAddressHandler([this](const QString& url) { FetchDroppedUrl(url); });
}

QWidget* EditorWindow::buildGroupPage() {
    auto* group = new QWidget(sidePanel_);
    auto* grid = new QGridLayout(group);
    groupIds1_ = ResultBox("编辑框1", group);
    groupIds2_ = ResultBox("编辑框2", group);
    grid->addWidget(new QLabel(QStringLiteral("ID list of group 1"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("ID list of group 2"), group), 0, 1);
    grid->addWidget(groupIds1_, 1, 0);
    grid->addWidget(groupIds2_, 1, 1);
    auto* run = NamedButton("按钮groupRun", QStringLiteral("Run"), group);
    connect(run, &QPushButton::clicked, this, &EditorWindow::CompareTwoGroups);
    grid->addWidget(run, 1, 2);
    comparison_ = Named(new QTreeWidget(group), "超级列表框1");
    comparison_->setRootIsDecorated(false);
    // Six headers for five values per row: the sixth column is only a header to click.
    comparison_->setHeaderLabels({QStringLiteral("Position"), QStringLiteral("Group1"), QStringLiteral("Group2"),
                                  QStringLiteral("Codon1"), QStringLiteral("Codon2"), QStringLiteral("=Save=")});
    comparison_->header()->setSectionsClickable(true);
    // value(0) is null when nothing is selected, and ScrollEditorToColumn returns on null.
    connect(comparison_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ScrollEditorToColumn(comparison_->selectedItems().value(0)); });
    // Every header click arrives here; SaveComparisonTable acts only on the sixth section.
    connect(comparison_->header(), &QHeaderView::sectionClicked, this, &EditorWindow::SaveComparisonTable);
    grid->addWidget(comparison_, 0, 3, 2, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* EditorWindow::buildFilterPage() {
    auto* filter = new QWidget(sidePanel_);
    auto* grid = new QGridLayout(filter);
    alignedYes_ = Named(new QRadioButton(QStringLiteral("Yes"), filter), "单选框Yes");
    // No is not kept as a member; alignedYes_ alone carries the answer.
    alignedYes_->setChecked(true);
    grid->addWidget(Named(new QLabel(QStringLiteral("Are these sequences aligned?"), filter), "标签3"), 0, 0);
    grid->addWidget(alignedYes_, 0, 1);
    grid->addWidget(Named(new QRadioButton(QStringLiteral("No"), filter), "单选框No"), 0, 2);
    grid->addWidget(Named(new QLabel(QStringLiteral("==>The IDs of too short sequences:"), filter), "标签4"), 1, 0);
    filterResult_ = ResultBox("编辑框ED_Filter", filter);
    grid->addWidget(filterResult_, 2, 0, 1, 5);
    filterRun_ = NamedButton("超级按钮1", QStringLiteral("== Run =="), filter);
    filterStop_ = NamedButton("超级按钮2", QStringLiteral("Stop"), filter);
    connect(filterRun_, &QPushButton::clicked, this, &EditorWindow::StartTooShortFilter);
    connect(filterStop_, &QPushButton::clicked, this, &EditorWindow::StopTooShortFilter);
    grid->addWidget(filterRun_, 0, 3);
    grid->addWidget(filterStop_, 0, 4);
    return filter;
}

QWidget* EditorWindow::buildTranslatePage() {
    auto* translate = new QWidget(sidePanel_);
    auto* grid = new QGridLayout(translate);
    resultLabel_ = Named(new QLabel(QStringLiteral("==>Translation out:"), translate), "标签ED_AA");
    geneticCode_ = Named(new QComboBox(translate), "组合框1");
    for (std::string_view item : kGeneticCodeItems) geneticCode_->addItem(QString::fromUtf8(item.data(), item.size()));
    geneticCode_->setCurrentIndex(0);
    // activated fires only on the user's choice, not on setCurrentIndex.
    connect(geneticCode_, &QComboBox::activated, this, [this] { RetranslateSelection(); });
    auto* close = NamedButton("图形按钮1", QStringLiteral("Close"), translate);
    connect(close, &QPushButton::clicked, this, &EditorWindow::CloseSidePanel);
    resultBox_ = Named(new SequenceTextView(translate), "编辑框ED_AA");
    grid->addWidget(resultLabel_, 0, 0);
    grid->addWidget(geneticCode_, 0, 1);
    grid->addWidget(close, 0, 2);
    grid->addWidget(resultBox_, 1, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    return translate;
}

void EditorWindow::setCurrentFile(const std::string& path) {
    currentFile_ = path;
    // The path is also mirrored in a global.
    g_EditorCurrentFile = path;
    updateTitle();
}

void EditorWindow::detachFromFile() {
    // Only an attached text changes, so the title is not rebuilt needlessly.
    if (!currentFile_.empty()) setCurrentFile("");
}

void EditorWindow::updateTitle() {
    QString title = QString::fromUtf8(WindowTitle::Editor);
    if (!currentFile_.empty())
        title += QStringLiteral(" - ") + FromBytes(std::filesystem::path(currentFile_).filename());
    // "[*]" is where Qt shows the modified mark set by setWindowModified.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(hasUnsavedEdits());
}

bool EditorWindow::hasUnsavedEdits() const {
    // While a file is loading nothing counts as unsaved. While the sequential view stands
    // unedited, the answer is the unsaved state from before the view.
    if (loading_) return false;
    if (sequentialShown_ && text_->buffer().Revision() == sequentialRevision_) return sequentialUnsaved_;
    return text_->buffer().Modified();
}

void EditorWindow::setLoading(bool loading) {
    loading_ = loading;
    // Nothing may read or change the text before it is there.
    centralWidget()->setEnabled(!loading);
    // Every action under the window, menus and toolbar included, is disabled with the central
    // widget.
    for (QAction* action : findChildren<QAction*>()) action->setEnabled(!loading);
    if (loading) {
        setCursor(Qt::BusyCursor);
        busyText_.show(text_);
    } else {
        unsetCursor();
        busyText_.end();
    }
}

void EditorWindow::stopLoading() {
    if (!loading_) return;
    // Cancelling the job means its second function never installs the text; the shown text stays.
    jobs_.cancel(loadId_);
    loadId_ = 0;
    setLoading(false);
    status_->setPart(0, QString());
}

namespace {
// The text, the ID boxes and the set read from it are held at once: some three times the file.
constexpr ReadLimit kEditorReadLimit{.heldPerFileByte = 3};

struct LoadedFile {
    std::string text;
    std::string failure;  // why the file could not be read; "" when it was
    // Length from AlignmentLength, shown on the label as the first sequence's length.
    long long firstLength = 0;
    std::string names;
};
}  // namespace

// withSet also parses the set in the job for the length label; names are gathered only while the
// group button is checked, so the ID boxes can be refilled.
void EditorWindow::showFile(const std::string& path, bool withSet) {
    // A file being read still, or a page still on its way, is left for this one.
    if (loadId_) jobs_.cancel(loadId_);
    stopFetching();
    setLoading(true);
    status_->setPart(0, QStringLiteral("Info: Reading ") + FromBytes(path) + QStringLiteral(" ..."));
    const bool withNames = withSet && isChecked(GroupButton);
    // The first function reads and parses without touching widgets, capturing only copies; the
    // second puts its result into the window.
    loadId_ = jobs_.start(
        [path, withSet, withNames](RunReporter& reporter) {
            LoadedFile loaded;
            // Read-only; a path that names no regular file is refused without being opened.
            FileText file = ReadTextFile(path, reporter.cancelToken(), kEditorReadLimit);
            loaded.text = std::move(file.text);
            loaded.failure = std::move(file.failure);
            // Without a set to parse, or after a failed read, the text is handed over as read.
            if (!withSet || !loaded.failure.empty()) return loaded;
            try {
                // The text holds the file's records as LoadFasta reads them: only line ends differ.
                SequenceSet set;
                set.LoadFastaText(loaded.text);
                loaded.firstLength = AlignmentLength(set);
                if (withNames) loaded.names = set.NamesText();
            } catch (const std::bad_alloc&) {
                // The whole result is dropped, freeing the text too, and only the failure remains.
                loaded = {};
                loaded.failure = "not enough memory to hold it";
            }
            return loaded;
        },
        [this, path, withSet, withNames](LoadedFile loaded) {
            loadId_ = 0;
            setLoading(false);
            if (!loaded.failure.empty()) {
                // The text shown stays, and so does its file: a Save never writes an empty text over
                // a file that could not be read.
                status_->setPart(0, ShowCannotOpen(this, path, loaded.failure));
                return;
            }
            // The new text comes first, then the sequential view is reset, so setCurrentFile's
            // title update reads a hasUnsavedEdits that refers to the new text.
            text_->setText(std::move(loaded.text));
            forgetSequentialView();
            setCurrentFile(path);
            status_->setPart(0, QStringLiteral("File: ") + FromBytes(path));
            if (!withSet) return;
            lengthLabel_->setText(QStringLiteral("length (1st seq) = ") + QString::number(loaded.firstLength));
            if (withNames) {
                const QString names = FromProgramText(loaded.names);
                groupIds1_->setPlainText(names);
                groupIds2_->setPlainText(names);
            }
        });
}

void EditorWindow::forgetSequentialView() {
    // A newly shown text is in its own form: the sequential view starts again from it.
    sequentialShown_ = false;
    textBeforeSequential_.clear();
    // shrink_to_fit frees the space of a possibly large kept copy, which clear alone keeps.
    textBeforeSequential_.shrink_to_fit();
    setChecked(OneLineButton, false);
    text_->setWrapping(true);
}

// True when the text may be dropped: Save answers true only if the save succeeds, Discard answers
// true, and any other answer false.
bool EditorWindow::mayReplaceText() {
    if (!hasUnsavedEdits()) return true;
    raise();  // the question is about this window
    const QString name = currentFile_.empty() ? QStringLiteral("The text") : FromBytes(currentFile_);
    switch (ShowMessage(this, name + QStringLiteral(" has unsaved changes. Save them?"),
                        QStringLiteral("Corvidane::Editor"), MessageIcon::Question,
                        MessageButtons::SaveDiscardCancel)) {
        case MessageAnswer::Save:
            return saveEdits();
        case MessageAnswer::Discard:
            return true;
        default:
            return false;
    }
}

bool EditorWindow::savedForTool() {
    // Without a file the tool gets none anyway; only a file with unsaved edits asks, and the
    // answer is true only for Save followed by a successful save.
    if (currentFile_.empty() || !hasUnsavedEdits()) return true;
    return ShowMessage(this,
                       QStringLiteral("The tool reads ") + FromBytes(currentFile_) +
                           QStringLiteral(" as saved, without the unsaved changes. Save them first?"),
                       QStringLiteral("Corvidane::Editor"), MessageIcon::Question,
                       MessageButtons::SaveCancel) == MessageAnswer::Save &&
           saveEdits();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayReplaceText())
        event->accept();
    else
        event->ignore();
}

void EditorWindow::EditorOpen() {
    if (!mayReplaceText()) return;
    const QString path =
        AskOpenFile({this, FileKind::Fasta, QStringLiteral("Open"), QStringLiteral("Fasta (*.fa*);;All (*)")});
    if (path.isEmpty()) return;
    // The colour view is switched off before the new text arrives; withSet true parses it for the
    // length and names.
    setChecked(ColorButton, false);
    text_->setBaseColouring(false);
    showFile(ToBytes(path), true);
}

bool EditorWindow::writeText(const std::string& path) {
    // Whole or nothing: a failed save leaves the file on disk as it was, and the text stays here. A
    // file opened through a symbolic link is saved where the link points. A FIFO or a device is never
    // opened: a FIFO without a reader would hold the window for ever.
    std::string why = NotRegularFileReason;
    if (!IsIrregularFile(path)) {
        TextFileWriter out(path, TextFileWriter::Target::WholeOrNothingThroughLink);
        out.Write(text_->text());
        if (out.Close()) {
            // Both records of unsaved state are cleared: the buffer's own, and the one
            // hasUnsavedEdits uses while the sequential view stands unedited.
            text_->buffer().MarkSaved();
            sequentialUnsaved_ = false;
            return true;
        }
        why = out.Error();
    }
    status_->setPart(0, QStringLiteral("Info: Error: Saved failed."));
    ShowMessage(this, FromBytes("Error: cannot write " + path + ": " + why + ". The text was not saved."),
                QStringLiteral("Error:"), MessageIcon::Error);
    return false;
}

bool EditorWindow::saveEdits() {
    // An unnamed text asks for a path, and it becomes the current file only after a successful
    // write.
    if (currentFile_.empty()) {
        const QString path = AskSaveFile(
            {this, FileKind::Fasta, QStringLiteral("Save"), QStringLiteral("Fasta (*.fa*);;All Files (*)")});
        if (path.isEmpty() || !writeText(ToBytes(path))) return false;
        setCurrentFile(ToBytes(path));
    } else if (!writeText(currentFile_)) {
        return false;
    }
    // Rebuilds the title, whose modified mark is now off.
    updateTitle();
    status_->setPart(0, QStringLiteral("File: ") + FromBytes(currentFile_));
    return true;
}

// A failure is reported where it happens; the text stays as it is.
void EditorWindow::EditorSave() { static_cast<void>(saveEdits()); }

void EditorWindow::EditorSaveAs() {
    const QString path =
        AskSaveFile({this, FileKind::Fasta, QStringLiteral("Save as"), QStringLiteral("*.fas (*.fa*)")});
    if (path.isEmpty()) return;
    // The current file changes only on a successful write; setCurrentFile also updates the title.
    if (!writeText(ToBytes(path))) return;
    setCurrentFile(ToBytes(path));
    status_->setPart(0, QStringLiteral("File: ") + path);
}

void EditorWindow::ShowCaretPosition() {
    // Lines are the text's lines (not the rows they wrap into); both numbers count from 1, the
    // column in bytes.
    const std::size_t start = text_->selectionStart();
    // E.g. the caret at the third byte of the second line shows "Position: 2:3".
    status_->setPart(1,
                     QStringLiteral("Position: %1:%2").arg(text_->lineOf(start) + 1).arg(text_->columnOf(start) + 1));
}

void EditorWindow::OpenDroppedFileInEditor(const QStringList& paths) {
    if (paths.isEmpty() || !mayReplaceText()) return;
    setChecked(ColorButton, false);
    text_->setBaseColouring(false);
    // Only the first dropped path is opened, and no set is parsed, so the length label is not
    // updated.
    showFile(ToBytes(paths.first()), false);
}

void EditorWindow::ReplaceTextByDrop(const QString& text) {
    // Undo brings the replaced text back; the dropped text is no file's, so Save asks where. A file
    // still being read, or a page still on its way, gives way to it.
    stopLoading();
    stopFetching();
    // A single replaceAll keeps the drop as one step for undo.
    text_->replaceAll(BytesOfText(text));
    detachFromFile();
}

void EditorWindow::ScrollEditorToColumn(QTreeWidgetItem* item) {
    if (!item) return;
    // The one-line view makes the row's position a column of every sequence line, and switching
    // colour off keeps the plain view.
    setChecked(OneLineButton, true);
    setChecked(ColorButton, false);
    ToggleSequentialView();
    // toInt gives 0 for text that is not a number, and negatives are raised to 0.
    scrollColumn_ = static_cast<std::size_t>(std::max(0, item->text(0).toInt()));
    text_->scrollToColumn(scrollColumn_);
}

void EditorWindow::SaveComparisonTable(int section) {
    // Only a click on the sixth header, "=Save=", saves the table.
    if (section != 5) return;
    const QString path =
        AskSaveFile({this, FileKind::Text, QStringLiteral("Save"), QStringLiteral("TEXT File (*.txt)")});
    if (path.isEmpty()) return;
    TextFileWriter out(ToBytes(path));
    out.Write(ComparisonTableText(comparedRows_));
    // The status reports whether Close succeeded.
    status_->setPart(
        0, out.Close() ? QStringLiteral("Info: Saved sccessfully.") : QStringLiteral("Info: Error: Saved failed."));
}

std::string EditorWindow::workFolder() const { return g_TempFolder; }

void RegisterEditorWindow() {
    // Every load makes a new editor, so a file handed while one is open is still shown.
    WindowRegistry::instance().add(
        QString::fromUtf8(WindowTitle::Editor), [](QWidget* owner) { return new EditorWindow(owner); }, false);
    // The search, extraction and statistic windows are registered together with the editor.
    RegisterSearchWindow();
    RegisterExtractionWindow();
    RegisterStatisticWindow();
}

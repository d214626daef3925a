/*
 * Provides the base window of the batch tools: a list of files with tick boxes, buttons to add,
 * delete, clear, tick and untick them, a drop target, and a task area that derived windows fill. A
 * derived window creates one BackgroundJob per task with addTask, which wires the job's reports to
 * the list, the log, the status bar and the run button. startRun records the ticked rows as
 * persistent indexes, so a run's row numbers still find their items after the list changes. Drops
 * are expanded on one worker per drop and applied on the GUI thread when that worker ends. The
 * destructor cancels every job before deleting any of them.
 */
#include "batch/BatchToolWindow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <filesystem>

#include "batch/BatchOutputPath.h"
#include "batch/DroppedPaths.h"
#include "model/DesktopServices.h"
#include "model/FileHelpers.h"
#include "model/ProgramFolder.h"
#include "ui/DialogService.h"
#include "ui/DropTarget.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// The object name comes from the caller's unit name, as for every named widget of this window.
QPushButton* MakeButton(QWidget* parent, const char* unitName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(unitName));
    return button;
}

std::int64_t FileSizeOrUnknown(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // -1 stands for a size that could not be read, for example a missing file.
    return error ? -1 : static_cast<std::int64_t>(size);
}
}  // namespace

BatchToolWindow::BatchToolWindow(QWidget* owner, const QString& title, QSize size, const FileListUnits& units)
    : QWidget(owner, Qt::Window) {
    setWindowTitle(title);
    resize(size);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Fasta files to analyze:"), this);
    caption->setObjectName(QString::fromUtf8(units.caption));
    layout->addWidget(caption);

    auto* listRow = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QString::fromUtf8(units.list));
    // Selection only marks the current row for opening and run progress; which files are processed
    // depends on the tick boxes.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listRow->addWidget(list_, 1);

    auto* buttons = new QVBoxLayout;
    auto* scan = MakeButton(this, units.scanButton, tr("Add files..."));
    auto* remove = MakeButton(this, units.deleteButton, tr("Delete ticked"));
    auto* clear = MakeButton(this, units.clearButton, tr("Clear list"));
    auto* tickAllRadio = new QRadioButton(QStringLiteral("check all"), this);
    tickAllRadio->setObjectName(QString::fromUtf8(units.tickAllRadio));
    auto* invertRadio = new QRadioButton(QStringLiteral("uncheck"), this);
    invertRadio->setObjectName(QString::fromUtf8(units.invertRadio));
    for (QWidget* w : {static_cast<QWidget*>(scan), static_cast<QWidget*>(remove), static_cast<QWidget*>(clear),
                       static_cast<QWidget*>(tickAllRadio), static_cast<QWidget*>(invertRadio)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    listRow->addLayout(buttons);
    // Stretch 2 for the list row and 3 for the task area: spare height is split two fifths to
    // three fifths.
    layout->addLayout(listRow, 2);

    // Left empty here; derived windows put their task controls into it.
    taskArea_ = new QVBoxLayout;
    layout->addLayout(taskArea_, 3);

    // The status bar's part widths come from the units; part 0 carries setStatus texts.
    status_ = new PartStatusBar(units.statusWidths, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    layout->addWidget(status_);

    connect(scan, &QPushButton::clicked, this, &BatchToolWindow::addFilesByDialog);
    connect(remove, &QPushButton::clicked, this, &BatchToolWindow::deleteTicked);
    connect(clear, &QPushButton::clicked, this, &BatchToolWindow::clearList);
    connect(tickAllRadio, &QRadioButton::clicked, this, &BatchToolWindow::tickAll);
    connect(invertRadio, &QRadioButton::clicked, this, &BatchToolWindow::invertTicks);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openItem(); });
    auto* drop = new DropTarget(list_, [this](const QStringList& paths) { addDroppedFiles(paths); });
    drop->setObjectName(QString::fromUtf8(units.dropTarget));
}

BatchToolWindow::~BatchToolWindow() {
    // Cancel every run first so they all wind down together, then wait for each.
    for (BackgroundJob* job : jobs_ + dropJobs_) job->cancel();
    qDeleteAll(dropJobs_);
    qDeleteAll(jobs_);
}

void BatchToolWindow::setStatus(const QString& text) { status_->setPart(0, text); }

QString BatchToolWindow::status() const { return status_->part(0); }

void BatchToolWindow::appendFile(const QString& path, bool ticked) {
    auto* item = new QListWidgetItem(path, list_);
    // The checkable flag is added to the item's default flags, so the item stays selectable and
    // enabled.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// A file handed over by another window goes to the top and ticked; appendFile adds at the bottom.
void BatchToolWindow::insertHandedFile(const QString& path) {
    auto* item = new QListWidgetItem(path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    list_->insertItem(0, item);
}

// Each item pairs the row number at the time of the call with the path in program bytes; startRun
// turns these rows into persistent indexes.
BatchItems BatchToolWindow::tickedItems() const {
    BatchItems items;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked)
            items.push_back({row, ToBytes(list_->item(row)->text())});
    return items;
}

void BatchToolWindow::addFilesByDialog() {
    const QStringList files = DialogService::current().openFiles(
        {this, QStringLiteral("Seletect files to analyse:"), FromBytes(ProgramFolder()),
         QStringLiteral("*.fas (*.fa*)")});
    // Every chosen file is added ticked, and a file already in the list is added again.
    for (const QString& file : files) appendFile(file, true);
}

void BatchToolWindow::addDroppedFiles(const QStringList& paths) {
    std::vector<std::string> dropped;
    for (const QString& path : paths) dropped.push_back(ToBytes(path));
    // Folder listings can be long: list on a worker, then change the list in one go on this thread.
    // Every drop has a worker of its own; each applies its steps when it ends.
    auto steps = std::make_shared<std::vector<DropStep>>();
    // The finished handler needs the job's own pointer, which exists only after construction; it
    // is filled in just below.
    auto self = std::make_shared<BackgroundJob*>(nullptr);
    auto* job = new BackgroundJob({.currentItem = {}, .status = {}, .log = {}, .outputAdded = {},
                                   .finished = [this, self, steps](bool cancelled) {
                                       // A cancelled drop discards its steps, so the list is left
                                       // unchanged.
                                       if (!cancelled) applyDropSteps(*steps);
                                       dropJobs_.removeAll(*self);
                                       (*self)->deleteLater();
                                   }});
    *self = job;
    dropJobs_.append(job);
    job->start([steps, dropped](RunReporter&) { *steps = ExpandDroppedPaths(dropped); });
}

// True while any drop worker has not yet reached its finished handler.
bool BatchToolWindow::dropsPending() const { return !dropJobs_.isEmpty(); }

void BatchToolWindow::applyDropSteps(const std::vector<DropStep>& steps) {
    for (const DropStep& step : steps) {
        if (step.kind == DropStep::Kind::Append) {
            appendFile(FromBytes(step.path), step.ticked);
        } else if (list_->count() > 0) {
            list_->item(list_->count() - 1)->setCheckState(Qt::Checked);
        }
    }
    // The count covers the whole list, not only the files of this drop.
    setStatus(QStringLiteral("Info: Files contained = ") + QString::number(list_->count()));
    // Runs once for each applied drop, after the status has been set.
    dropApplied();
}

void BatchToolWindow::tickAll() {
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setCheckState(Qt::Checked);
}

void BatchToolWindow::invertTicks() {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void BatchToolWindow::clearList() { list_->clear(); }

void BatchToolWindow::deleteTicked() {
    // Walking from the last row down keeps the rows not yet visited in place: with rows 1 and 2
    // ticked, taking row 2 first leaves row 1 where it was.
    for (int row = list_->count() - 1; row >= 0; --row)
        if (list_->item(row)->checkState() == Qt::Checked) delete list_->takeItem(row);
    // The same text appears even when no item was ticked.
    setStatus(QStringLiteral("Info: Delete the selected files completed!"));
}

void BatchToolWindow::openItem() {
    QListWidgetItem* current = list_->currentItem();
    if (!current) return;
    openPath(ToBytes(current->text()));
}

void BatchToolWindow::openPath(const std::string& path) {
    // The file is shown in the file manager first, whatever happens next.
    ShowInExplorer(path);
    std::string extension = FileExtension(path);
    // A file whose extension has an associated command goes to the desktop's default program
    // instead of the editor.
    if (!AssociatedCommand(extension).empty()) {
        DesktopServices::current().OpenWithDefault(path);
        return;
    }
    // Files larger than MaxViewFileSize are not opened; the status says so.
    if (FileSizeOrUnknown(path) > MaxViewFileSize) {
        setStatus(QStringLiteral("Info: File too large to open!"));
        return;
    }
    // The path is handed to the editor through g_EditorPendingFile, and the editor opens with this
    // window's parent as owner.
    g_EditorPendingFile = path;
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), parentWidget());
}

void BatchToolWindow::HighlightCheckedOption(QAbstractButton* option) {
    // A widget's own style sheet outranks the skin's, so the colour shows under every skin.
    option->setStyleSheet(option->isChecked() ? QStringLiteral("color: #0000ff;") : QStringLiteral("color: #000000;"));
}

void BatchToolWindow::HighlightGroup(const QList<QAbstractButton*>& options) {
    for (QAbstractButton* option : options) HighlightCheckedOption(option);
}

BackgroundJob* BatchToolWindow::addTask(const Task& task) {
    // Shared by the currentItem handler and startRun, which refills it for each run.
    auto rows = std::make_shared<QHash<int, QPersistentModelIndex>>();
    QAbstractButton* button = task.runButton;
    QPlainTextEdit* log = task.log;
    QListWidget* logItems = task.logItems;
    auto onCompleted = task.onCompleted;
    // Shared so that setItemHandler can set the handler after the job has been built.
    auto itemHandler = std::make_shared<std::function<void(int)>>();
    auto* job = new BackgroundJob({
        // A run names rows as they were when it started; the list may have changed since.
        .currentItem = [this, rows, itemHandler](int row) {
            // A row the run did not map gives an invalid index: the selection stays as it is, but
            // the item handler still runs.
            const QPersistentModelIndex index = rows->value(row);
            if (index.isValid()) list_->setCurrentRow(index.row());
            if (*itemHandler) (*itemHandler)(row);
        },
        .status = [this](const std::string& text) { setStatus(FromBytes(text)); },
        .log = [log, logItems](const std::string& text) {
            if (log) AppendLog(log, text);
            if (logItems)
                for (const QString& line : FromProgramText(text).split('\n', Qt::SkipEmptyParts)) logItems->addItem(line);
        },
        .outputAdded = [this](const std::string& path) { appendFile(FromBytes(path), false); },
        .finished = [button, onCompleted](bool cancelled) {
            // The run button comes back on every end; onCompleted runs only when the run was not
            // cancelled.
            if (button) button->setEnabled(true);
            if (!cancelled && onCompleted) onCompleted();
        },
    });
    jobs_.append(job);
    // Keyed by job, so startRun and setItemHandler find this task's button, rows and handler.
    tasks_.insert(job, {button, rows, itemHandler});
    return job;
}

bool BatchToolWindow::startRun(BackgroundJob* job, const BatchItems& items, BackgroundJob::Work work) {
    // A job that is already running is not restarted, and the result is false.
    if (job->isRunning()) return false;
    const TaskState state = tasks_.value(job);
    state.rows->clear();
    for (const BatchItem& item : items)
        state.rows->insert(item.index, QPersistentModelIndex(list_->model()->index(item.index, 0)));
    if (state.runButton) state.runButton->setEnabled(false);  // at the click: a second click starts nothing
    return job->start(std::move(work));
}

void BatchToolWindow::setItemHandler(BackgroundJob* job, std::function<void(int row)> handler) {
    const TaskState state = tasks_.value(job);
    // A job not created by addTask yields an empty state with no handler, so nothing is set.
    if (state.itemHandler) *state.itemHandler = std::move(handler);
}

void BatchToolWindow::ShowCompletion(const QString& text, const QString& title) {
    ShowMessage(this, text, title, MessageIcon::Info);
}

void BatchToolWindow::AppendLog(QPlainTextEdit* log, const std::string& text) {
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(FromProgramText(text));
    // The text is inserted at the end as given, with no line break added, and the view scrolls to
    // the bottom.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

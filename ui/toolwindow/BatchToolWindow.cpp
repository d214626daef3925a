/*
 * Builds a batch tool window: a file list block with add, delete, clear and tick controls, a task
 * area for further blocks or task widgets, and a status bar. Paths enter a list from the file
 * dialog, from drops expanded on a worker, or from run outputs. Each task ties a run button, logs
 * and an output list to a BackgroundJob. startRun refuses busy or empty runs, records the ticked
 * rows, disables the button and starts the work, whose callbacks list outputs, write logs and show
 * the ending. Selecting a row previews its record names on a worker, and a newer request discards
 * older results.
 */
#include "ui/toolwindow/BatchToolWindow.h"
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "model/desktop/DesktopServices.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "ui/DialogService.h"
#include "ui/DropTarget.h"
#include "ui/NothingOpened.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/DroppedPaths.h"
#include "ui/toolwindow/ItemPreview.h"
#include "ui/toolwindow/ListedFile.h"
#include "ui/toolwindow/ListedPaths.h"

namespace {
// The object name lets Unit() and tests find the button by its unit name.
QPushButton* MakeButton(QWidget* parent, const char* unitName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(unitName));
    return button;
}

// Paths are sorted only when the block's units ask for it; otherwise they keep the order the
// dialog or the drop gave.
std::vector<std::string> PathsInAddingOrder(std::vector<std::string> paths, bool sorted) {
    if (sorted) SortTextArray(paths);
    return paths;
}

// A path is a single value, so it gets no line-end conversion.
std::vector<std::string> PathsOfTexts(const QStringList& texts) {
    std::vector<std::string> paths;
    for (const QString& text : texts) paths.push_back(ToBytes(text));
    return paths;
}

// Counts the window's own tick changes for as long as it lives.
class ProgramTicks {
public:
    // The count rises for as long as the object lives and falls when it leaves scope, on every
    // exit path. Nested holds add up.
    explicit ProgramTicks(int& count) : count_(count) { ++count_; }
    ~ProgramTicks() { --count_; }
    ProgramTicks(const ProgramTicks&) = delete;
    ProgramTicks& operator=(const ProgramTicks&) = delete;

private:
    int& count_;
};
}  // namespace

// The first list block goes straight into the window's layout. The task area after it gets stretch
// 3 against a block's 2, and the status bar sits last.
BatchToolWindow::BatchToolWindow(QWidget* owner, const QString& title, QSize size, const FileListUnits& units)
    : QWidget(owner, Qt::Window) {
    setWindowTitle(title);
    resize(size);

    auto* layout = new QVBoxLayout(this);
    list_ = buildListBlock(layout, units);

    taskArea_ = new QVBoxLayout;
    layout->addLayout(taskArea_, 3);

    status_ = new PartStatusBar(units.statusWidths, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    layout->addWidget(status_);
}

// Blocks added later land in the task area and get the same buttons, drop target and path index as
// the first.
QListWidget* BatchToolWindow::addFileList(const FileListUnits& units) { return buildListBlock(taskArea_, units); }

// Every widget gets the unit name its units give. The units are kept in listUnits_ for the dialog
// title, filter and sort choice used later for this list.
QListWidget* BatchToolWindow::buildListBlock(QBoxLayout* into, const FileListUnits& units) {
    auto* caption = new QLabel(QString::fromUtf8(units.captionText), this);
    caption->setObjectName(QString::fromUtf8(units.caption));
    into->addWidget(caption);

    auto* listRow = new QHBoxLayout;
    auto* list = new QListWidget(this);
    list->setObjectName(QString::fromUtf8(units.list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text with a tick box: measuring one measures all, so adding rows never
    // measures the rows already listed (with thousands of files that would grow with their square).
    list->setUniformItemSizes(true);
    listRow->addWidget(list, 1);
    listUnits_.insert(list, units);
    // listedPaths_ maps each list to its path index. A list not built here has none, and listedRow
    // then finds nothing for it.
    listedPaths_.insert(list, new ListedPaths(list));

    auto* buttons = new QVBoxLayout;
    auto* scan = MakeButton(this, units.scanButton, tr("Add files..."));
    // The delete button is optional. A block whose units give no name for it gets none, and the
    // loop below skips the null.
    auto* remove = units.deleteButton ? MakeButton(this, units.deleteButton, tr("Delete ticked")) : nullptr;
    auto* clear = MakeButton(this, units.clearButton, tr("Clear list"));
    auto* tickAllRadio = new QRadioButton(QStringLiteral("check all"), this);
    tickAllRadio->setObjectName(QString::fromUtf8(units.tickAllRadio));
    auto* invertRadio = new QRadioButton(QStringLiteral("uncheck"), this);
    invertRadio->setObjectName(QString::fromUtf8(units.invertRadio));
    // Each block's radios form a group of their own.
    auto* radios = new QButtonGroup(this);
    radios->addButton(tickAllRadio);
    radios->addButton(invertRadio);
    // The casts give the initializer list one element type. Without them the list would mix
    // QPushButton and QRadioButton pointers.
    for (QWidget* w : {static_cast<QWidget*>(scan), static_cast<QWidget*>(remove), static_cast<QWidget*>(clear),
                       static_cast<QWidget*>(tickAllRadio), static_cast<QWidget*>(invertRadio)})
        if (w) buttons->addWidget(w);
    buttons->addStretch(1);
    listRow->addLayout(buttons);
    into->addLayout(listRow, 2);

    // Each lambda captures its own list, so a block's controls act only on that block.
    connect(scan, &QPushButton::clicked, this, [this, list] { addFilesByDialog(list); });
    if (remove) connect(remove, &QPushButton::clicked, this, [this, list] { deleteClicked(list); });
    connect(clear, &QPushButton::clicked, this, [this, list] { clearList(list); });
    connect(tickAllRadio, &QRadioButton::clicked, this, [this, list] { tickAll(list); });
    connect(invertRadio, &QRadioButton::clicked, this, [this, list] { invertTicks(list); });
    if (units.opensOnDoubleClick)
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { openItem(list); });
    if (units.dropTarget) {
        // Dropped paths arrive as bytes and go to addDroppedPaths for this list, without a round
        // trip through QString.
        auto* drop = new DropTarget(list, {});
        drop->setFileBytesHandler(
            [this, list](const std::vector<std::string>& paths) { addDroppedPaths(paths, list); });
        drop->setObjectName(QString::fromUtf8(units.dropTarget));
    }
    return list;
}

BatchToolWindow::~BatchToolWindow() = default;

void BatchToolWindow::setStatus(const QString& text) { status_->setPart(0, text); }

QString BatchToolWindow::status() const { return status_->part(0); }

// The row returned by appendPath is not needed here.
void BatchToolWindow::appendFile(const QString& path, bool ticked, QListWidget* list) {
    appendPath(ToBytes(path), ticked, list);
}

// A path already listed returns its existing row unchanged; the ticked argument does not alter
// that row's tick.
QListWidgetItem* BatchToolWindow::appendPath(const std::string& path, bool ticked, QListWidget* list) {
    list = listOrFirst(list);
    if (QListWidgetItem* listed = listedRow(path, list)) return listed;
    // The item is ticked before it is listed, so adding a file is no tick change of the list.
    auto* item = NewListedFile(path, ticked);
    list->addItem(item);
    return item;
}

// A handed file goes to the top of the first list, ticked. If it is already listed, its row is
// ticked where it stands and is not moved.
void BatchToolWindow::insertHandedFile(const std::string& path) {
    if (QListWidgetItem* listed = listedRow(path, list_))
        listed->setCheckState(Qt::Checked);
    else
        list_->insertItem(0, NewListedFile(path, true));
}

// A list without a path index, or a path not in it, gives nullptr.
QListWidgetItem* BatchToolWindow::listedRow(const std::string& path, QListWidget* list) const {
    const ListedPaths* listed = listedPaths_.value(list);
    return listed ? listed->find(path) : nullptr;
}

// Only the first list is read. Each item keeps its row number, so a run can later point at rows as
// they were when it started.
BatchItems BatchToolWindow::tickedItems() const {
    BatchItems items;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked) items.push_back({row, ListedPath(list_->item(row))});
    return items;
}

// An empty answer, such as a cancelled dialog, changes nothing, not even the status.
void BatchToolWindow::addFilesByDialog(QListWidget* list) {
    list = listOrFirst(list);
    const FileListUnits units = listUnits_.value(list);
    const QStringList files = AskOpenFiles(
        {this, FileKind::Fasta, QString::fromUtf8(units.dialogTitle), QString::fromUtf8(units.dialogFilter)});
    if (files.isEmpty()) return;
    // Files chosen in the dialog are added ticked.
    for (const std::string& file : PathsInAddingOrder(PathsOfTexts(files), units.sortAdded))
        appendPath(file, true, list);
    // The count shown is every row of the list, not only the rows just added.
    showFileCount(list);
}

void BatchToolWindow::showFileCount(QListWidget* list) {
    setStatus(QStringLiteral("Info: Files contained = ") + QString::number(list->count()));
}

void BatchToolWindow::addDroppedFiles(const QStringList& paths, QListWidget* list) {
    addDroppedPaths(PathsOfTexts(paths), list);
}

// The paths are ordered before the worker starts, and the worker gets its own copy. dropsListing_
// counts drops still being listed, so dropsPending stays true until every worker's steps have been
// applied.
void BatchToolWindow::addDroppedPaths(const std::vector<std::string>& paths, QListWidget* list) {
    list = listOrFirst(list);
    const std::vector<std::string> dropped = PathsInAddingOrder(paths, listUnits_.value(list).sortAdded);
    // Folder listings can be long: list on a worker, then change the list in one go on this thread.
    // Every drop has a worker of its own; each applies its steps when it ends.
    ++dropsListing_;
    jobs_.start([dropped](RunReporter&) { return ExpandDroppedPaths(dropped); },
                [this, list](const std::vector<DropStep>& steps) {
                    --dropsListing_;
                    applyDropSteps(steps, list);
                });
}

bool BatchToolWindow::dropsPending() const { return dropsListing_ > 0; }

void BatchToolWindow::applyDropSteps(const std::vector<DropStep>& steps, QListWidget* list) {
    // Every tick change made while the steps are applied is counted as the window's own.
    const ProgramTicks own(programTicks_);
    // The "last item" a step ticks is the row of the path dropped last: a path listed before keeps
    // its one row (and its tick, unless the drop ticks it).
    QListWidgetItem* last = list->count() > 0 ? list->item(list->count() - 1) : nullptr;
    for (const DropStep& step : steps) {
        if (step.kind == DropStep::Kind::Append) {
            last = appendPath(step.path, step.ticked, list);
        } else if (last) {
            last->setCheckState(Qt::Checked);
        }
    }
    showFileCount(list);
    dropApplied();
}

void BatchToolWindow::tickAll(QListWidget* list) {
    list = listOrFirst(list);
    const ProgramTicks own(programTicks_);
    // Every tick change is made under one ProgramTicks hold, whether a row changes or not.
    for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Checked);
}

void BatchToolWindow::invertTicks(QListWidget* list) {
    list = listOrFirst(list);
    const ProgramTicks own(programTicks_);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // Each row flips independently, so after the call ticked and unticked rows have changed
        // places.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Only the rows go; the status keeps its last text.
void BatchToolWindow::clearList(QListWidget* list) { listOrFirst(list)->clear(); }

void BatchToolWindow::deleteTicked(QListWidget* list) {
    list = listOrFirst(list);
    // Walking from the last row up means takeItem never shifts a row not yet visited. takeItem
    // hands ownership back, so the item is deleted here.
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->checkState() == Qt::Checked) delete list->takeItem(row);
    setStatus(QStringLiteral("Info: Delete the selected files completed!"));
}

// Nothing happens without a current row.
void BatchToolWindow::openItem(QListWidget* list) {
    QListWidgetItem* current = listOrFirst(list)->currentItem();
    if (!current) return;
    openPath(ListedPath(current));
}

// A file type with an associated command goes to its default program, and the file is also shown
// in the file manager. A file larger than MaxViewFileSize is only shown in the file manager, with
// a status line. Any other file goes to the editor.
void BatchToolWindow::openPath(const std::string& path) {
    // The user hears of it only when neither the file manager nor a viewer took the file, and the
    // desktop may answer a few seconds later.
    std::string extension = FileExtension(path);
    if (!AssociatedCommand(extension).empty()) {
        const DesktopAnswer answer = SayIfNothingOpens(this, path, 2);
        ShowInExplorer(path, false, answer);
        DesktopServices::current().OpenWithDefault(path, answer);
        return;
    }
    if (FileSizeOrUnknown(path) > MaxViewFileSize) {
        setStatus(QStringLiteral("Info: File too large to open!"));
        ShowInExplorer(path, false, SayIfNothingOpens(this, path));
        return;
    }
    ShowInExplorer(path, false, {});  // the editor shows it whatever the file manager does
    // The path is left in g_EditorPendingFile before the editor opens. The editor opens under this
    // window's parent, not under this window.
    g_EditorPendingFile = path;
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), parentWidget());
}

void BatchToolWindow::HighlightCheckedOption(QAbstractButton* option) {
    // Blue and black as they read on the skin's window colour.
    SetCaptionColor(option, option->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
}

void BatchToolWindow::HighlightGroup(const QList<QAbstractButton*>& options) {
    for (QAbstractButton* option : options) HighlightCheckedOption(option);
}

// Each task gets a TaskState in tasks_. The job's callbacks capture it by pointer and reach the
// rows, logs, pending outputs and output list through it. A null output list in the task goes
// through listOrFirst like the other list arguments.
BackgroundJob* BatchToolWindow::addTask(const Task& task) {
    QAbstractButton* button = task.runButton;
    QListWidget* outputList = listOrFirst(task.outputList);
    auto onCompleted = task.onCompleted;
    TaskState* state = &tasks_.emplace_back();  // a list: its elements stay where they are
    state->runButton = button;
    state->log = task.log;
    state->logItems = task.logItems;
    state->outputList = outputList;
    auto* job = jobs_.add({
        // A run names rows as they were when it started; the list may have changed since.
        .currentItem =
            [this, state](int row) {
                // A row deleted since the run started gives an invalid index and is skipped. A row
                // that has moved is followed to where it stands now.
                const QPersistentModelIndex index = state->rows.value(row);
                if (!index.isValid()) return;
                // runMovesCurrent_ is set around the move so the selection handler starts no
                // preview for it.
                runMovesCurrent_ = true;
                list_->setCurrentRow(index.row());
                runMovesCurrent_ = false;
            },
        .status = [this](const std::string& text) { setStatus(FromBytes(text)); },
        .log = [state](const std::string& text) { WriteLog(*state, text); },
        .outputAdded =
            [this, state](const std::string& path) {
                // Outputs are gathered and listed at once only when there was no listing yet or
                // the last one is at least due milliseconds old. The wait grows with the list:
                // 4000 rows give 200 ms, when that is more than kDeliveryMilliseconds.
                state->pendingOutputs.push_back(path);
                const qint64 due =
                    std::max<qint64>(BackgroundJob::kDeliveryMilliseconds, state->outputList->count() / 20);
                if (!state->sinceListed.isValid() || state->sinceListed.elapsed() >= due) listOutputs(*state);
            },
        .progress = task.onProgress,
        .warning =
            [this, state](const std::string& text) {
                // Pending outputs are listed before the message appears, so the list is up to date
                // behind it.
                listOutputs(*state);
                ShowMessage(this, FromBytes(text), QStringLiteral("Error:"), MessageIcon::Warning);
            },
        .finished =
            [this, state, button, onCompleted, ending = task.ending](bool cancelled) {
                // A cancelled run still lists its last outputs and gets its button back, but it
                // skips onCompleted and the ending.
                listOutputs(*state);
                if (button) button->setEnabled(true);
                if (cancelled) return;
                if (onCompleted) onCompleted();
                if (ending) endRun(state->job, *ending);
            },
        .detail = task.onDetail,
    });
    state->job = job;
    return job;
}

void BatchToolWindow::WriteLog(const TaskState& task, const std::string& text) {
    if (task.log) AppendLog(task.log, text);
    // Log text is split into lines for the item log, and empty lines are dropped.
    if (task.logItems)
        for (const QString& line : FromProgramText(text).split('\n', Qt::SkipEmptyParts)) task.logItems->addItem(line);
}

void BatchToolWindow::refuseRun(BackgroundJob* job, const std::string& reason) {
    // The reason goes to the status bar and, with a timestamp and CR LF, to the log of each task
    // that runs this job.
    setStatus(FromBytes("Error: " + reason));
    for (const TaskState& state : tasks_)
        if (state.job == job) WriteLog(state, TimestampText() + ": Error: " + reason + "\r\n");
}

void BatchToolWindow::listOutputs(TaskState& state) {
    // The timer restarts first, so the wait before the next listing counts from here. exchange
    // empties pendingOutputs before rows are added. Outputs are listed unticked.
    state.sinceListed.start();
    for (const std::string& path : std::exchange(state.pendingOutputs, {})) appendPath(path, false, state.outputList);
}

void BatchToolWindow::listOutputs(BackgroundJob* job) {
    for (TaskState& state : tasks_)
        if (state.job == job) listOutputs(state);
}

void BatchToolWindow::endRun(BackgroundJob* job, const RunEnding& ending) {
    // The ending is shown with the job's tally and the file count stored by prepareRun, and its
    // text is written to the task's logs.
    for (const TaskState& state : tasks_)
        if (state.job == job)
            ShowRunEnding(this, ending, job->tally(), state.files, status_,
                          [&state](const std::string& text) { WriteLog(state, text); });
}

// Returns nullptr when the job is running or belongs to no task here. Otherwise it stores the file
// count and the row map used by currentItem, and returns the run button it disabled.
QAbstractButton* BatchToolWindow::prepareRun(BackgroundJob* job, const BatchItems& items, std::size_t files) {
    if (job->isRunning()) return nullptr;
    auto found = std::find_if(tasks_.begin(), tasks_.end(), [job](const TaskState& task) { return task.job == job; });
    if (found == tasks_.end()) return nullptr;
    TaskState& state = *found;
    state.files = files;
    state.rows.clear();
    for (const BatchItem& item : items)
        state.rows.insert(item.index, QPersistentModelIndex(list_->model()->index(item.index, 0)));
    if (state.runButton) state.runButton->setEnabled(false);  // at the click: a second click starts nothing
    return state.runButton;
}

void BatchToolWindow::EnableButton(QAbstractButton* button) {
    if (button) button->setEnabled(true);
}

// With zero files, the nothing-ticked ending is shown with an empty tally and a count of 0, and
// true tells startRun not to go on.
bool BatchToolWindow::refusedAsNothingTicked(BackgroundJob* job, std::size_t files) {
    if (files > 0) return false;
    // The box's text is the ending's own: with no file ticked it says that, whatever the task's is.
    for (const TaskState& state : tasks_)
        if (state.job == job)
            ShowRunEnding(this,
                          {.message = QString::fromUtf8(EndingTerms{}.nothing), .title = QStringLiteral("Error:")}, {},
                          0, status_, [&state](const std::string& text) { WriteLog(state, text); });
    return true;
}

// files defaults to the number of ticked items; a task that counts something else passes its own.
// The order is: refuse when busy or empty, prepare (which turns the button off), then start. If
// the worker does not start, the reason is written and the button is turned back on.
bool BatchToolWindow::startRun(BackgroundJob* job, const BatchItems& items, BackgroundJob::Work work,
                               std::optional<std::size_t> files) {
    if (job->isRunning() || refusedAsNothingTicked(job, files.value_or(items.size()))) return false;
    QAbstractButton* runButton = prepareRun(job, items, files.value_or(items.size()));
    if (job->start(std::move(work))) return true;
    refuseRun(job, kWorkerNotStartedReason);
    EnableButton(runButton);
    return false;
}

void BatchToolWindow::setPreviewUnits(QPlainTextEdit* box, QAbstractButton* showButton) {
    previewBox_ = box;
    showButton_ = showButton;
    // Show runs showItemIds, which lists every record name instead of the preview.
    if (showButton_) connect(showButton_, &QAbstractButton::clicked, this, &BatchToolWindow::showItemIds);
    // The user's choice only: a list taking the focus from the keyboard or the desktop makes its first
    // row current without selecting it, and a preview then would widen the window under a drop.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        QListWidgetItem* current = list_->currentItem();
        if (!runMovesCurrent_ && current && current->isSelected()) previewItem(list_->row(current));
    });
}

// The earlier preview is cancelled and this request gets a new number. A result whose number is no
// longer previewRequest_ is dropped, so only the latest row's preview shows. A file that is not
// FASTA leaves the box empty, an unreadable one sets an error status, and Show is enabled only
// when the preview was too large.
void BatchToolWindow::previewItem(int row) {
    if (!previewBox_ || row < 0 || row >= list_->count()) return;
    jobs_.cancel(previewJob_);
    const int request = ++previewRequest_;
    previewBox_->clear();
    const std::string path = ListedPath(list_->item(row));
    previewJob_ = jobs_.start([path](RunReporter& reporter) { return PreviewItemNames(path, reporter.cancelToken()); },
                              [this, request, path](const ItemPreview& preview) {
                                  if (request != previewRequest_) return;
                                  if (preview.kind == ItemPreview::Kind::NotFasta) return;
                                  if (preview.kind == ItemPreview::Kind::Unreadable) {
                                      setStatus(QStringLiteral("Error: cannot read ") + FromBytes(path));
                                      return;
                                  }
                                  previewBox_->setPlainText(FromProgramText(preview.text));
                                  if (showButton_) showButton_->setEnabled(preview.kind == ItemPreview::Kind::TooLarge);
                                  previewShown();
                              });
}

// Streams every record name of the current row's file into the box. Pieces are appended at the end
// as they arrive. Show stays off until the stream ends, and a failed read sets an error status.
void BatchToolWindow::showItemIds() {
    if (!previewBox_ || list_->count() == 0) return;
    if (list_->currentRow() < 0) {
        runMovesCurrent_ = true;  // Show lists item 0 itself; no preview of it on top
        list_->setCurrentRow(0);
        runMovesCurrent_ = false;
    }
    jobs_.cancel(previewJob_);
    const int request = ++previewRequest_;
    if (showButton_) showButton_->setEnabled(false);
    previewBox_->clear();
    const std::string path = ListedPath(list_->currentItem());
    previewJob_ = jobs_.start([path](RunReporter& reporter) { return StreamRecordNames(path, reporter); },
                              [this, request, path](bool read) {
                                  if (request != previewRequest_) return;
                                  if (showButton_) showButton_->setEnabled(true);
                                  if (!read) setStatus(QStringLiteral("Error: cannot read ") + FromBytes(path));
                              },
                              [this, request](const std::string& names) {
                                  if (request != previewRequest_) return;
                                  QTextCursor cursor(previewBox_->document());
                                  cursor.movePosition(QTextCursor::End);
                                  cursor.insertText(FromProgramText(names));
                              });
}

// CR LF becomes the widget's line ends, and the view scrolls to the bottom after every append.
void BatchToolWindow::AppendLog(QPlainTextEdit* log, const std::string& text) {
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    // Inside an edit block the cursor does not measure where it stands after the insert: a second
    // layout of a long last line (the length page's dropped headers) saved.
    cursor.beginEditBlock();
    cursor.insertText(FromProgramText(text));
    cursor.endEditBlock();
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

/*
 * A two-mode merge window on top of BatchToolWindow's file list: concatenation by IDs or merging
 * whole files into one output. Adding files starts a background proposal of the output path and ID
 * list. Selecting a file by hand previews its record names. Run hands the ticked files to
 * ConcatenateByIds or MergeAllFiles on runJob_. The counters proposalRequest_ and namesRequest_
 * are shared by these jobs: each start bumps its counter, and a result is applied only when its
 * number is still the latest. That way, whichever request came last fills the output box and the
 * ID list.
 */
#include "batch/merge/MergeWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "batch/merge/MergeRun.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/ReadableColors.h"
#include "ui/TabColumns.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/ListedFile.h"

namespace {
FileListUnits MergeListUnits() {
    FileListUnits units;
    units.scanButton = "按钮merge_scan";
    units.clearButton = "按钮merge_clear";
    units.tickAllRadio = "单选框3";
    units.invertRadio = "单选框4";
    units.captionText = "Select Fasta files to merge:";
    units.dialogTitle = "Please select your Fasta files to sort:";
    units.dialogFilter = "Fasta files (*.fas) (*.fa*)";
    return units;
}
}  // namespace

MergeWindow::MergeWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Merge), QSize(800, 480), MergeListUnits()) {
    // The name looked up here must match units.tickAllRadio in MergeListUnits; when Unit finds no
    // such widget, the if skips the call.
    if (auto* checkAll = Unit<QRadioButton>(this, "单选框3")) checkAll->setChecked(true);

    auto* row = new QHBoxLayout;
    auto* modes = Named(new QGroupBox(this), "外形框1");
    auto* modesLayout = new QVBoxLayout(modes);
    concatenateRadio_ = Named(new QRadioButton(QStringLiteral("Concatenation by IDs"), modes), "单选框1");
    mergeAllRadio_ = Named(new QRadioButton(QStringLiteral("Merge all files together"), modes), "单选框2");
    modesLayout->addWidget(concatenateRadio_);
    modesLayout->addWidget(mergeAllRadio_);
    modesLayout->addStretch(1);
    // Concatenation is the starting mode, so the enabled ID box and the blue caption below already
    // match it without a call to modeChanged.
    concatenateRadio_->setChecked(true);
    row->addWidget(modes);

    auto* namesColumn = new QVBoxLayout;
    namesCaption_ = Named(new QLabel(QStringLiteral("ID list you want to merge:"), this), "标签49");
    names_ = Named(new QPlainTextEdit(this), "编辑框_merge_IDlist");
    names_->setLineWrapMode(QPlainTextEdit::NoWrap);
    names_->setTabChangesFocus(true);  // a tab is never part of an ID
    namesColumn->addWidget(namesCaption_);
    namesColumn->addWidget(names_, 1);
    row->addLayout(namesColumn, 1);

    results_ = Named(new QPlainTextEdit(this), "编辑框1");
    results_->setReadOnly(true);
    results_->setLineWrapMode(QPlainTextEdit::NoWrap);
    KeepTabColumnsApart(results_);  // each name, a tab, its length
    row->addWidget(results_, 1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮merge_run");
    row->addWidget(runButton_, 0, Qt::AlignBottom);
    taskArea()->addLayout(row, 1);

    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(Named(new QLabel(QStringLiteral("Output file:"), this), "标签2"));
    output_ = Named(new QLineEdit(this), "编辑框merge_out");
    outputRow->addWidget(output_, 1);
    auto* view = Named(new QPushButton(QStringLiteral("View"), this), "按钮merge_view");
    outputRow->addWidget(view);
    taskArea()->addLayout(outputRow);
    progress_ = Named(new QProgressBar(this), "进度条merge");
    progress_->setValue(0);
    taskArea()->addWidget(progress_);

    connect(concatenateRadio_, &QRadioButton::clicked, this, &MergeWindow::modeChanged);
    connect(mergeAllRadio_, &QRadioButton::clicked, this, &MergeWindow::modeChanged);
    connect(view, &QPushButton::clicked, this, &MergeWindow::viewOutput);
    connect(runButton_, &QPushButton::clicked, this, &MergeWindow::run);
    // Only the user's own selection fills the ID list: a run making its file current, or a delete
    // moving the selection, must not overwrite names the user typed.
    connect(fileList(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (fileList()->hasFocus() && !runJob_->isRunning()) previewItem(row);
    });
    HighlightGroup({concatenateRadio_, mergeAllRadio_});
    SetCaptionColor(namesCaption_, Qt::blue);

    // addTask ties the Run button and the result box to runJob_. The callback ignores the total
    // because run() has already set the bar's range to the item count.
    runJob_ = addTask({.runButton = runButton_, .log = results_, .onProgress = [this](std::int64_t done, std::int64_t) {
                           progress_->setValue(static_cast<int>(done));
                       }});
}

MergeMode MergeWindow::mode() const {
    return concatenateRadio_->isChecked() ? MergeMode::ConcatenateByIds : MergeMode::MergeAll;
}

// Merge-all greys the caption and disables the ID box but keeps its text. The output box is
// re-proposed from the first listed row, ticked or not, replacing whatever path is there.
void MergeWindow::modeChanged() {
    HighlightGroup({concatenateRadio_, mergeAllRadio_});
    const bool byIds = mode() == MergeMode::ConcatenateByIds;
    SetCaptionColor(namesCaption_, byIds ? QColor(Qt::blue) : QColor(128, 128, 128));
    names_->setEnabled(byIds);
    if (fileList()->count() > 0)
        output_->setText(FromBytes(MergeOutputForMode(ListedPath(fileList()->item(0)), mode(), TimestampText())));
}

// Only a dialog that added rows proposes, and it proposes from the first new row, found at the old
// count.
void MergeWindow::addFilesByDialog(QListWidget* list) {
    const int before = fileList()->count();
    BatchToolWindow::addFilesByDialog(list);
    if (fileList()->count() > before) propose(ListedPath(fileList()->item(before)));
}

// A drop proposes from its first path whenever any path was dropped, whether or not the base call
// listed it.
void MergeWindow::addDroppedPaths(const std::vector<std::string>& paths, QListWidget* list) {
    BatchToolWindow::addDroppedPaths(paths, list);
    if (!paths.empty()) propose(paths.front());
}

void MergeWindow::propose(const std::string& path) {
    const MergeMode mode = this->mode();
    const std::string timestamp = TimestampText();
    // A later preview bumps only namesRequest_. Its names then win, while this proposal's output
    // path is still applied.
    const int proposal = ++proposalRequest_;
    const int names = ++namesRequest_;
    // An earlier proposal job is not cancelled here; its result is dropped by the counter checks
    // below.
    proposalJob_ = jobs().start(
        [path, mode, timestamp](RunReporter& reporter) {
            return MergeDefaultOutput(path, mode, timestamp, reporter.cancelToken());
        },
        [this, proposal, names](const MergeProposal& result) {
            // A later add or selection has the last word.
            if (proposal == proposalRequest_) output_->setText(FromBytes(result.outputPath));
            // namesText is empty in merge-all mode, so the ID list is left untouched.
            if (names == namesRequest_ && result.namesText) names_->setPlainText(FromProgramText(*result.namesText));
        });
}

void MergeWindow::previewItem(int row) {
    if (row < 0 || row >= fileList()->count()) return;
    const std::string path = ListedPath(fileList()->item(row));
    // A file without a FASTA name leaves the ID list as it is.
    if (!HasFastaExtension(path)) return;
    jobs().cancel(previewJob_);
    const int names = ++namesRequest_;
    previewJob_ =
        jobs().start([path](RunReporter& reporter) { return RecordNamesText(path, reporter.cancelToken()); },
                     [this, names, path](const std::optional<std::string>& text) {
                         // A newer preview or proposal has started since, so this result is
                         // ignored.
                         if (names != namesRequest_) return;
                         if (text)
                             names_->setPlainText(FromProgramText(*text));
                         else
                             setStatus(QStringLiteral("Error: cannot read ") + FromBytes(path));
                     });
}

// The bar is filled even when nothing was written. A run that was cancelled never reaches here
// (see run).
void MergeWindow::runCompleted(const MergeResult& result) {
    progress_->setValue(progress_->maximum());
    // A note is appended after a space, e.g. "Merge Finished! The concatenated records differ in
    // length."
    if (result.written)
        endRun(runJob_, {.message = QStringLiteral("Merge Finished!") +
                                    (result.note.empty() ? QString() : " " + FromBytes(result.note)),
                         .title = QStringLiteral("Inf:"),
                         .terms = {.what = "Merge"}});
    else
        ShowMessage(this, FromBytes(result.problem), QStringLiteral("Error:"), MessageIcon::Error);
}

void MergeWindow::viewOutput() {
    const std::string path = ToBytes(output_->text().trimmed());
    std::error_code error;
    // An error from exists is treated as a missing file.
    if (path.empty() || !std::filesystem::exists(path, error)) {
        ShowMessage(this, QStringLiteral("Out file not found!"), QStringLiteral("Error:"), MessageIcon::Error);
        return;
    }
    openPath(path);
}

void MergeWindow::run() {
    // A second Run while one is going is ignored.
    if (runJob_->isRunning()) return;
    MergeOptions options;
    options.items = tickedItems();
    options.outputPath = ToBytes(output_->text().trimmed());
    const MergeMode mode = this->mode();
    if (mode == MergeMode::ConcatenateByIds) options.namesText = ToProgramText(names_->toPlainText());
    results_->clear();
    // With three ticked files the range is 0..3: progress reports done = 0, 1, 2 and runCompleted
    // fills it to 3. With no files the range is still 0..1.
    progress_->setRange(0, std::max<int>(1, static_cast<int>(options.items.size())));
    progress_->setValue(0);
    startRun(
        runJob_, options.items,
        [options, mode](RunReporter& reporter) {
            return mode == MergeMode::ConcatenateByIds ? ConcatenateByIds(options, reporter)
                                                       : MergeAllFiles(options, reporter);
        },
        [this](const MergeResult& result) {
            // When the user stopped the run, neither a success nor an error message is shown.
            if (!runJob_->cancelRequested()) runCompleted(result);
        });
}

// The registry builds a new MergeWindow for its owner whenever the window is opened under this
// title.
void RegisterMergeWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Merge),
                                   [](QWidget* owner) { return new MergeWindow(owner); });
}

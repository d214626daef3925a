/*
 * Builds the gap page: a threshold box, a pair of region boxes that untick each other, three
 * method radios, a progress bar with a Run button, and a log, then registers the page's task with
 * the FilterWindow. On Run, the page copies every widget's value into a GapCutOptions and hands
 * that copy by value to a background CutGapColumns call, so editing the widgets during a run does
 * not reach it. When no region is ticked, Run refuses and a single-shot timer steps through a
 * count, toggling the red bars beside the region group until the flash ends.
 */
#include "batch/filter/GapPageWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "batch/filter/GapCutRun.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

namespace {
// The error flash: the bars show for 60 ms and hide for 80 ms, six times.
constexpr int kFlashShown = 60;
constexpr int kFlashHidden = 80;
constexpr int kFlashTimes = 6;

// Black is set explicitly, so a caption that was blue is repainted rather than keeping its old
// sheet.
void SetCaptionBlue(QAbstractButton* option, bool blue) {
    option->setStyleSheet(blue ? QStringLiteral("color: #0000ff;") : QStringLiteral("color: #000000;"));
}
}  // namespace

GapPageWidget::GapPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);
    auto* options = new QVBoxLayout;

    auto* frequency = Named(new QGroupBox(QStringLiteral("Gap frequency allowed:"), this), "分组框1");
    auto* frequencyRow = new QHBoxLayout(frequency);
    // The caption wraps rather than taking the width the log needs for its paths.
    auto* frequencyCaption = Named(
        new QLabel(QStringLiteral("Allowed GAP (\"-\") frequency in a column should be <= "), frequency), "标签20");
    frequencyCaption->setWordWrap(true);
    frequencyRow->addWidget(frequencyCaption, 1);
    // The box starts at the same 0.25 that an empty box yields; its text is read only when Run is
    // pressed.
    threshold_ = Named(new QLineEdit(QStringLiteral("0.25"), frequency), "编辑框_extr_file5");
    threshold_->setFixedWidth(60);
    frequencyRow->addWidget(threshold_);
    options->addWidget(frequency);

    auto* regionRow = new QHBoxLayout;
    // Two thin bars beside the region group, shown only to point at it when no region is chosen.
    bars_[0] = Named(new QFrame(this), "外形框1");
    bars_[1] = Named(new QFrame(this), "外形框2");
    auto* regions = Named(new QGroupBox(QStringLiteral("Regions to analyze:"), this), "分组框2");
    auto* regionLayout = new QVBoxLayout(regions);
    allColumns_ = Named(new QCheckBox(QStringLiteral("For all aligned columns"), regions), "选择框rmAll");
    ends_ = Named(new QCheckBox(QStringLiteral("For columns at two endings"), regions), "选择框rmEnd");
    // These defaults, Ends and the "Remove and then replace" radio below, match the GapCutOptions
    // defaults.
    ends_->setChecked(true);
    regionLayout->addWidget(allColumns_);
    regionLayout->addWidget(ends_);
    for (QFrame* bar : bars_) {
        bar->setFixedWidth(3);
        bar->setStyleSheet(QStringLiteral("background: red"));
        // The bars stay hidden except while flashRegionError's timer runs.
        bar->hide();
    }
    regionRow->addWidget(bars_[0]);
    regionRow->addWidget(regions, 1);
    regionRow->addWidget(bars_[1]);
    options->addLayout(regionRow);

    auto* method = Named(new QGroupBox(QStringLiteral("Method:"), this), "分组框3");
    auto* methodLayout = new QVBoxLayout(method);
    remove_ = Named(new QRadioButton(QStringLiteral("Remove"), method), "单选框rm");
    replace_ = Named(new QRadioButton(QStringLiteral("Replace with N"), method), "单选框rp");
    auto* both = Named(new QRadioButton(QStringLiteral("Remove and then replace"), method), "单选框rm_rp");
    both->setChecked(true);
    const QList<QAbstractButton*> methods{remove_, replace_, both};
    for (QAbstractButton* radio : methods) {
        methodLayout->addWidget(radio);
        // Any click re-highlights all three radios, so the caption of the radio that was left
        // unchecked is updated too.
        connect(radio, &QAbstractButton::clicked, this, [methods] { BatchToolWindow::HighlightGroup(methods); });
    }
    // Sets the starting highlight before any click, matching the defaults chosen above.
    BatchToolWindow::HighlightCheckedOption(allColumns_);
    BatchToolWindow::HighlightCheckedOption(ends_);
    BatchToolWindow::HighlightGroup(methods);
    connect(allColumns_, &QCheckBox::clicked, this, [this] { regionClicked(allColumns_, ends_); });
    connect(ends_, &QCheckBox::clicked, this, [this] { regionClicked(ends_, allColumns_); });

    auto* runColumn = new QVBoxLayout;
    runColumn->addWidget(method);
    runColumn->addStretch(1);
    auto* runRow = new QHBoxLayout;
    progress_ = Named(new QProgressBar(this), "进度条1");
    runRow->addWidget(progress_, 1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_cut_run");
    runRow->addWidget(runButton_);
    runColumn->addLayout(runRow);
    options->addStretch(1);
    layout->addLayout(options, 0);
    layout->addLayout(runColumn, 0);

    // The log takes the width the options leave: it shows whole paths, as the other pages' logs do.
    log_ = Named(new QPlainTextEdit(this), "编辑框_runlog3");
    log_->setReadOnly(true);
    // The log is at least as wide as 42 'x' characters in its own font, so paths are not squeezed
    // by the options column.
    log_->setMinimumWidth(log_->fontMetrics().horizontalAdvance(QString(42, u'x')));
    layout->addWidget(log_, 1);

    flash_ = new QTimer(this);
    flash_->setSingleShot(true);
    // flashSteps_ counts half-cycles: even steps show the bars and wait 60 ms, odd steps hide them
    // and wait 80 ms. From 0 the steps run 0 to 11, and the timer is not restarted after step 11,
    // so there are six showings and the bars end hidden.
    connect(flash_, &QTimer::timeout, this, [this] {
        const bool show = flashSteps_ % 2 == 0;
        for (QFrame* bar : bars_) bar->setVisible(show);
        if (++flashSteps_ < 2 * kFlashTimes) flash_->start(show ? kFlashShown : kFlashHidden);
    });

    connect(runButton_, &QPushButton::clicked, this, &GapPageWidget::run);
    FilterWindow::Task task;
    task.runButton = runButton_;
    task.log = log_;
    // Progress goes to this page's own bar rather than a shared one.
    task.onProgress = [this](std::int64_t done, std::int64_t total) {
        this->window().showProgress(done, total, progress_);
    };
    task.ending = RunEnding{.message = QStringLiteral("Cut alignment completed!"),
                            .title = QStringLiteral("Info: "),
                            .terms = {.what = "Gap-column cut"}};
    job_ = window.addTask(task);
}

void GapPageWidget::regionClicked(QCheckBox* clicked, QCheckBox* other) {
    // The clicked box keeps whatever tick the click gave it, so unticking the ticked box leaves
    // both unticked, which run then rejects.
    other->setChecked(false);
    SetCaptionBlue(clicked, true);
    SetCaptionBlue(other, false);
}

void GapPageWidget::flashRegionError() {
    window().setStatus(QStringLiteral("Info:        Error! Please choose which region's gaps to remove/replace!"));
    // Resetting the count restarts a flash already under way from a showing step, and start(0)
    // makes that first step fire at once.
    flashSteps_ = 0;
    flash_->start(0);
}

void GapPageWidget::run() {
    // Since the boxes untick each other, at most one is ticked here; when allColumns_ is not
    // ticked, ends_ is the one ticked.
    if (!allColumns_->isChecked() && !ends_->isChecked()) {
        flashRegionError();
        return;
    }
    GapCutOptions options;
    options.items = window().tickedItems();
    // Examples: "" gives 0.25, "0.3x" gives 0.3, and "x" gives 0.
    options.threshold = GapThresholdFromText(ToBytes(threshold_->text()));
    options.region = allColumns_->isChecked() ? GapRegion::AllColumns : GapRegion::Ends;
    // When neither remove_ nor replace_ is checked, the third radio must be, which gives
    // RemoveThenReplace.
    options.mode = remove_->isChecked()    ? GapCutMode::Remove
                   : replace_->isChecked() ? GapCutMode::ReplaceWithN
                                           : GapCutMode::RemoveThenReplace;
    window().startRun(job_, options.items, [options](RunReporter& reporter) { CutGapColumns(options, reporter); });
}

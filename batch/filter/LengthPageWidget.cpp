/*
 * Builds the length page. One group holds the filter's two bounds, each a checkbox with an edit, a
 * non-gap checkbox and a Run button. A second group holds two check buttons and a help picture,
 * and a read-only log is shared by all three buttons. Three tasks are registered with the window
 * from one Task value, each keeping its own job. The filter's settings are read from the widgets
 * only when Run is pressed and passed to FilterByLength, while the check buttons run
 * ReportBadAlignedSequences or ReportTooShortSequences on the files ticked at that moment.
 */
#include "batch/filter/LengthPageWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "batch/filter/LengthFilterRun.h"
#include "model/basics/NumberText.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

LengthPageWidget::LengthPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);
    auto* options = new QVBoxLayout;

    auto* filter = Named(new QGroupBox(QStringLiteral("Remove sequences (Mandatory)"), this), "分组框4");
    auto* filterLayout = new QVBoxLayout(filter);
    // Both out-parameters are assigned, so useMinimum_/minimum_ and useMaximum_/maximum_ are set
    // by the two calls below. Each bound starts checked, with the same defaults as
    // LengthFilterOptions.
    const auto boundRow = [&](const char* box, const QString& caption, const char* edit, const QString& value,
                              QCheckBox*& check, QLineEdit*& bound) {
        auto* row = new QHBoxLayout;
        check = Named(new QCheckBox(caption, filter), box);
        check->setChecked(true);
        row->addWidget(check);
        bound = Named(new QLineEdit(value, filter), edit);
        row->addWidget(bound);
        row->addWidget(new QLabel(QStringLiteral("bp"), filter));
        filterLayout->addLayout(row);
    };
    boundRow("选择框1", QStringLiteral("Allowed shortest length >= "), "编辑框filter_len_1", QStringLiteral("150"),
             useMinimum_, minimum_);
    // The caption reads "<", yet FilterByLength keeps a record whose length equals the maximum:
    // with this default, a 15000 bp record is kept.
    boundRow("选择框2", QStringLiteral("Allowed longest length < "), "编辑框filter_len_2", QStringLiteral("15000"),
             useMaximum_, maximum_);
    nonGapOnly_ = Named(new QCheckBox(QStringLiteral("only count non-gap bases"), filter), "选择框3");
    nonGapOnly_->setChecked(true);
    SetCaptionColor(nonGapOnly_, ColorFromColorRef(0x00800000));
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(nonGapOnly_, 1);
    auto* filterRun = Named(new QPushButton(QStringLiteral("Run"), filter), "超级按钮1");
    runRow->addWidget(filterRun);
    filterLayout->addLayout(runRow);
    options->addWidget(filter);

    auto* checks = Named(new QGroupBox(QStringLiteral("Identified too short sequences (Automated)"), this), "分组框5");
    auto* checksLayout = new QHBoxLayout(checks);
    auto* alignmentCheck =
        Named(new QPushButton(QStringLiteral("Identification for alignment (slower)"), checks), "超级按钮2");
    auto* lengthCheck = Named(new QPushButton(QStringLiteral("Run for non-alignment (faster)"), checks), "超级按钮3");
    checksLayout->addWidget(alignmentCheck);
    checksLayout->addWidget(lengthCheck);
    auto* help = Named(new QLabel(checks), "图片框1");
    // A QLabel has no clicked signal, so the filter installed on it lets eventFilter turn a left
    // click into opening the help.
    help->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(24, 24));
    help->setCursor(Qt::PointingHandCursor);
    help->installEventFilter(this);
    helpPicture_ = help;
    checksLayout->addWidget(help);
    options->addWidget(checks);
    layout->addLayout(options, 1);

    log_ = Named(new QPlainTextEdit(this), "编辑框_runlog4");
    log_->setReadOnly(true);
    // Read-only, yet Ctrl+A selects the whole log for copying.
    log_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(log_, 1);

    FilterWindow::Task task;
    task.log = log_;
    task.runButton = filterRun;
    // The filter's progress goes to the window's own display as kept records over judged records,
    // not to a bar on this page.
    task.onProgress = [this](std::int64_t kept, std::int64_t judged) { this->window().showProgress(kept, judged); };
    task.ending = RunEnding{.message = QStringLiteral("Filtrations based on seqLength completed!"),
                            .status = QStringLiteral("Info:        Filtrations based on seqLength completed!"),
                            .terms = {.what = "Length filtration"}};
    filterJob_ = window.addTask(task);
    // The same Task is reused for the checks: onProgress is emptied so they drive no progress,
    // while log_ stays shared.
    task.onProgress = {};
    task.ending = RunEnding{.terms = {.what = "The check"}};  // the checks' status says it
    task.runButton = alignmentCheck;
    alignmentCheckJob_ = window.addTask(task);
    // The two checks differ only in their button and job.
    task.runButton = lengthCheck;
    lengthCheckJob_ = window.addTask(task);
    connect(filterRun, &QPushButton::clicked, this, &LengthPageWidget::runLengthFilter);
    connect(alignmentCheck, &QPushButton::clicked, this, [this] { runCheck(alignmentCheckJob_, true); });
    connect(lengthCheck, &QPushButton::clicked, this, [this] { runCheck(lengthCheckJob_, false); });
}

void LengthPageWidget::runLengthFilter() {
    LengthFilterOptions options;
    options.useMinimum = useMinimum_->isChecked();
    options.useMaximum = useMaximum_->isChecked();
    // This is refused before anything is read, with a message box as well as the status;
    // FilterByLength would otherwise return RangeNotSet silently.
    if (!options.useMinimum && !options.useMaximum) {
        window().setStatus(QStringLiteral("Info: Error! Length range not set!"));
        ShowMessage(&window(), QStringLiteral("Length range not set!"), QStringLiteral("Error:"), MessageIcon::Error);
        return;
    }
    options.items = window().tickedItems();
    // Both edits are parsed even when their box is unchecked; LengthJudge ignores a bound whose
    // box is off.
    options.minimum = LeadingInteger(ToBytes(minimum_->text()));
    options.maximum = LeadingInteger(ToBytes(maximum_->text()));
    options.countNonGapOnly = nonGapOnly_->isChecked();
    if (!window().startRun(filterJob_, options.items,
                           [options](RunReporter& reporter) { FilterByLength(options, reporter); }))
        return;
    // The log is replaced by the header line only after startRun has accepted the run; the
    // filter's per-file lines then follow it.
    log_->setPlainText(QString::fromLatin1(LengthFilterLogHeader));
}

void LengthPageWidget::runCheck(BackgroundJob* job, bool alignment) {
    // The file list is copied into the lambda, so later ticking does not change a running check.
    const BatchItems items = window().tickedItems();
    // Unlike the filter, a check does not clear the log from this page before it starts.
    window().startRun(job, items, [items, alignment](RunReporter& reporter) {
        if (alignment)
            ReportBadAlignedSequences(items, reporter);
        else
            ReportTooShortSequences(items, reporter);
    });
}

bool LengthPageWidget::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button press on the help picture is consumed; every other event goes to the base
    // class.
    if (watched == helpPicture_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        window().openHelp();
        return true;
    }
    return FilterPageWidget::eventFilter(watched, event);
}

/*
 * Runs column-range extraction for the editor that owns the window. Run copies the editor's text,
 * parses the ranges box and reads the work folder on the GUI thread. It then hands them to a
 * background job that loads the text as FASTA and writes the files. The job's status and log
 * callbacks fill status part 0 and the log box, and its finished callback enables Run again after
 * ExtractColumnRanges disabled it. The ranges box shows Example as a hint through the event
 * filter.
 */
#include "editor/ExtractionWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/editortext/EditorAnalyses.h"
#include "model/runs/RunReporter.h"
#include "model/sequences/SequenceSet.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

ExtractionWindow::ExtractionWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), editor_(qobject_cast<EditorWindow*>(owner)) {
    setWindowTitle(QString::fromUtf8(EditorWindowTitle::Extraction));
    resize(780, 360);
    auto* grid = new QGridLayout(this);
    ranges_ = Named(new QLineEdit(QString::fromUtf8(Example), this), "编辑框1");
    run_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮1");
    log_ = Named(new QPlainTextEdit(this), "编辑框2");
    status_ = Named(new PartStatusBar({0}, this), "状态条1");
    grid->addWidget(
        Named(new QLabel(QStringLiteral("** Columns to output: (',' seperated and '-' denotes a window)"), this),
              "标签1"),
        0, 0, 1, 2);
    grid->addWidget(ranges_, 1, 0);
    grid->addWidget(run_, 1, 1);
    grid->addWidget(log_, 2, 0, 1, 2);
    grid->addWidget(status_, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);
    // The example stays in the box as a hint until the box gets the focus.
    ranges_->installEventFilter(this);
    // Focus goes to the log once the window is up, so the ranges box does not take it at once and
    // clear its hint.
    QTimer::singleShot(0, log_, [this] { log_->setFocus(); });

    job_ = jobs_.add({.currentItem = {},
                      .status = [this](const std::string& text) { status_->setPart(0, FromBytes(text)); },
                      .log =
                          [this](const std::string& text) {
                              // Output is appended at the end of the log wherever the user's caret
                              // or selection in it is.
                              log_->moveCursor(QTextCursor::End);
                              log_->insertPlainText(FromProgramText(text));
                          },
                      .outputAdded = {},
                      .progress = {},
                      .warning = {},
                      .finished = [this](bool) { run_->setEnabled(true); }});
    connect(run_, &QPushButton::clicked, this, &ExtractionWindow::ExtractColumnRanges);
}

// The job goes first: a run in progress is stopped, and its file in progress removed, before the
// units it reports to go.
ExtractionWindow::~ExtractionWindow() = default;

bool ExtractionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the unchanged example is cleared on focus, so a user's own ranges stay; a box left
    // empty gets the hint back, so a Run with the hint still in the box extracts the example
    // ranges.
    if (watched == ranges_ && event->type() == QEvent::FocusIn && ranges_->text() == QString::fromUtf8(Example))
        ranges_->clear();
    if (watched == ranges_ && event->type() == QEvent::FocusOut && ranges_->text().isEmpty())
        ranges_->setText(QString::fromUtf8(Example));
    return QWidget::eventFilter(watched, event);
}

bool ExtractionWindow::running() const { return job_->isRunning(); }

void ExtractionWindow::ExtractColumnRanges() {
    // A press during a run is ignored.
    if (job_->isRunning()) return;
    if (!editor_ || editor_->textBox()->isEmpty()) {
        status_->setPart(0, QStringLiteral("Info: No sequence exist in Editor!"));
        return;
    }
    run_->setEnabled(false);
    // The text is copied now, so edits made while the job runs do not reach it.
    std::string text = editor_->textBox()->text();
    const std::vector<ColumnRange> ranges = ParseColumnRanges(ToBytes(ranges_->text()));
    const std::string folder = editor_->workFolder();
    // wanted counts the parsed ranges and the job answers how many files it wrote: with 3 ranges
    // and 2 written the error reads 1 of 3.
    const int wanted = static_cast<int>(ranges.size());
    if (!job_->startWithResult(
            [text = std::move(text), ranges, folder](RunReporter& reporter) {
                SequenceSet set;
                set.LoadFastaText(text);
                return ::ExtractColumnRanges(set, ranges, folder, reporter);
            },
            [this, wanted](int written) {
                // A cancelled run, as when the window closes, shows no message.
                if (job_->cancelRequested()) return;
                QWidget* owner = editor_ ? static_cast<QWidget*>(editor_.data()) : this;
                if (written == wanted)
                    ShowMessage(owner, QStringLiteral("Extraction of sub-alignment completed!"),
                                QStringLiteral("Info:"));
                else
                    ShowMessage(owner,
                                QStringLiteral("Error: %1 of %2 extractions could not be written; the log names them.")
                                    .arg(wanted - written)
                                    .arg(wanted),
                                QStringLiteral("Error:"), MessageIcon::Error);
            })) {
        // The job did not start: Run is enabled again and the status says so.
        run_->setEnabled(true);
        status_->setPart(0, WorkerNotStartedStatus());
    }
}

void RegisterExtractionWindow() {
    WindowRegistry::instance().add(
        QString::fromUtf8(EditorWindowTitle::Extraction), [](QWidget* owner) { return new ExtractionWindow(owner); },
        false);
}

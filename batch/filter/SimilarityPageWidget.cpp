/*
 * Builds the similarity page: a reference box filled by hand or from a FASTA file's first record,
 * the options, a log, a progress bar and Run. A filled reference enables and ticks the two working
 * options and, while no run is going, enables Run. Run copies the ticked files and the options and
 * hands IdentifyNonHomologs to the page's job. The result handler notes whether the run stopped
 * before any file, and completed, called through the window's task, ends the run only if it did
 * not.
 */
#include "batch/filter/SimilarityPageWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "batch/filter/NonHomologRun.h"
#include "model/basics/TextCleaning.h"
#include "model/files/FileHelpers.h"
#include "ui/FileDialogs.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

namespace {
// Filter for the reference's file dialog.
const char* const kReferenceFilter = "Fasta files (*.fa*);;All files (*)";
}  // namespace

SimilarityPageWidget::SimilarityPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QVBoxLayout(this);
    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(Named(
        new QLabel(QStringLiteral("One reference sequence (Optional; canbe from different species):"), this), "标签3"));
    auto* load = Named(new QPushButton(QStringLiteral("Load..."), this), "按钮6");
    referenceRow->addWidget(load);
    referenceName_ = Named(new QLabel(this), "标签ref_name");
    referenceRow->addWidget(referenceName_, 1);
    layout->addLayout(referenceRow);

    auto* body = new QHBoxLayout;
    reference_ = Named(new QPlainTextEdit(this), "编辑框1");
    body->addWidget(reference_, 1);
    log_ = LogWithPlaceholder(this, "编辑框_runlog5", "标签_log_sim");
    // Long log lines scroll sideways instead of wrapping.
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    body->addWidget(log_, 1);
    layout->addLayout(body, 1);

    align_ = Named(new QCheckBox(QStringLiteral("Align with ref sequences and cut to same length"), this),
                   "选择框sim_align");
    identify_ =
        Named(new QCheckBox(QStringLiteral("delete potential non-homologous sequence(s) with ref sequence"), this),
              "选择框sim_homo");
    auto* misidentified = Named(
        new QCheckBox(
            QStringLiteral("delete potential misidentified seqs by comparing intra- and inter- distance (NA)"), this),
        "选择框sim_mis");
    reverseComplement_ = Named(new QCheckBox(QStringLiteral("Consider RevCmp seq"), this), "选择框sim_revcmp");
    // Without a reference there is nothing to compare with; the third option is never offered.
    for (QCheckBox* box : {align_, identify_, misidentified}) box->setEnabled(false);

    auto* options = new QGridLayout;
    options->addWidget(align_, 0, 0);
    options->addWidget(reverseComplement_, 0, 1);
    options->addWidget(identify_, 1, 0);
    options->addWidget(misidentified, 2, 0);
    auto* runRow = new QHBoxLayout;
    progress_ = Named(new QProgressBar(this), "进度条2");
    runRow->addWidget(progress_, 1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮sim_RUN");
    // Disabled until the reference box holds something; updateRunButton decides afterwards.
    runButton_->setEnabled(false);
    runRow->addWidget(runButton_);
    // The progress bar and Run span rows 1 and 2 of the second column, beside the lower options.
    options->addLayout(runRow, 1, 1, 2, 1);
    options->setColumnStretch(0, 1);
    options->setColumnStretch(1, 1);
    layout->addLayout(options);

    connect(load, &QPushButton::clicked, this, &SimilarityPageWidget::loadReference);
    connect(reference_, &QPlainTextEdit::textChanged, this, &SimilarityPageWidget::referenceChanged);
    connect(runButton_, &QPushButton::clicked, this, &SimilarityPageWidget::run);

    // The window runs this page's job through the task: Run is its button, the log its log, and
    // progress and completion come back through these callbacks.
    FilterWindow::Task task;
    task.runButton = runButton_;
    task.log = log_;
    task.onProgress = [this](std::int64_t done, std::int64_t total) {
        this->window().showProgress(done, total, progress_);
    };
    task.onCompleted = [this] { completed(); };
    // job_ is what run uses to start this page's run and what updateRunButton checks.
    job_ = window.addTask(task);
}

void SimilarityPageWidget::loadReference() {
    window().setLoadDialogFilter(QString::fromLatin1(kReferenceFilter));  // it stays for the page's other loads
    const QString file = AskOpenFile({&window(), FileKind::Fasta, QString(), window().loadDialogFilter()});
    if (file.isEmpty()) return;
    const std::string path = ToBytes(file);
    // The file is read in a job; the path is captured by value because the handler runs later.
    window().jobs().start(
        [path](RunReporter&) { return FirstRecordResidues(path); },
        [this, path](const std::optional<std::string>& residues) {
            // An unreadable file, or one without a record, leaves the box and its label as they
            // were.
            if (!residues) {
                window().setStatus(QStringLiteral("Error: no FASTA record could be read from ") + FromBytes(path));
                return;
            }
            referenceName_->setText(FromBytes(FileNameOfPath(path)) + QStringLiteral(": 1st seq"));
            // Setting the text emits textChanged, so referenceChanged then enables and ticks both
            // options.
            reference_->setPlainText(FromProgramText(*residues + "\r\n"));
        });
}

namespace {
// Line breaks are no blanks: a box holding only line breaks still counts as filled.
bool HoldsReference(const QPlainTextEdit* box) {
    std::string text = ToProgramText(box->toPlainText());
    RemoveBlanks(text);
    return !text.empty();
}
}  // namespace

void SimilarityPageWidget::referenceChanged() {
    const bool filled = HoldsReference(reference_);
    // Every edit that leaves the box filled ticks both options again, so an option unticked by
    // hand comes back with the next keystroke; emptying the box unticks and disables them.
    for (QCheckBox* box : {align_, identify_}) {
        box->setEnabled(filled);
        box->setChecked(filled);
    }
    updateRunButton();
}

void SimilarityPageWidget::updateRunButton() {
    // A running job keeps Run disabled whatever the box holds.
    runButton_->setEnabled(HoldsReference(reference_) && !job_->isRunning());
}

void SimilarityPageWidget::run() {
    NonHomologOptions options;
    options.items = window().tickedItems();
    // The box's raw text; ReferenceResidues turns it into residues inside the run.
    options.reference = ToProgramText(reference_->toPlainText());
    options.identify = identify_->isChecked();
    options.align = align_->isChecked();
    options.considerReverseComplement = reverseComplement_->isChecked();
    options.workFolder = g_TempFolder;
    // The options are captured by value, so edits made after Run do not reach the run in progress.
    window().startRun(
        job_, options.items, [options](RunReporter& reporter) { return IdentifyNonHomologs(options, reporter); },
        [this](const NonHomologResult& result) {
            // MuscleMissing and NoReference mean no file was handled; completed then skips the
            // end-of-run summary.
            nothingRan_ = result.end == NonHomologEnd::MuscleMissing || result.end == NonHomologEnd::NoReference;
        });
}

void SimilarityPageWidget::completed() {
    updateRunButton();  // the box may have been emptied meanwhile
    if (nothingRan_) return;
    // The bar is shown full once a run that handled files ends.
    progress_->setValue(progress_->maximum());
    window().endRun(job_, {.message = QStringLiteral("Filtration completed!"), .terms = {.what = "Filtration"}});
}

/*
 * Builds the GetORF batch window on top of BatchToolWindow: a parameter group, a progress label, a
 * Run button and a log are added to its task area. The constructor registers one background task
 * that binds the button, the log and the progress label. run() snapshots the widgets into
 * GetOrfOptions and starts FindOrfsInFiles on that task. A file handed over through
 * g_GetOrfHandoffFile is taken into the list once, when the window is built, and the global is
 * then emptied.
 */
#include "analysis/getorf/GetOrfWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/getorf/GetOrfRun.h"
#include "model/basics/NumberText.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// Only the scan and clear buttons of the shared file list get object names here; the other fields
// of FileListUnits keep their defaults.
FileListUnits GetOrfListUnits() {
    FileListUnits units;
    units.scanButton = "按钮getorf_scan";
    units.clearButton = "按钮getorf_clear";
    return units;
}

}  // namespace

GetOrfWindow::GetOrfWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::GetOrf), QSize(780, 480), GetOrfListUnits()) {
    auto* parameters = Named(new QGroupBox(QStringLiteral("Parameters for predicting ORF:"), this), "分组框1");
    auto* grid = new QHBoxLayout(parameters);
    grid->addWidget(Named(new QLabel(QStringLiteral("Genetic code:"), parameters), "标签2"));
    code_ = Named(new QComboBox(parameters), "组合框1");
    // The entries follow kGeneticCodeItems in order. run() maps the chosen index back with
    // SelectorOfCodeItem, so the index, not the shown text, carries the choice.
    for (std::string_view item : kGeneticCodeItems) code_->addItem(QString::fromUtf8(item.data(), item.size()));
    code_->setCurrentIndex(0);
    grid->addWidget(code_);
    grid->addWidget(Named(new QLabel(QStringLiteral("ORF length >= "), parameters), "标签41"));
    // Free text, read only when Run is pressed through LeadingInteger; the default of 90 matches
    // the default in GetOrfOptions.
    minLength_ = Named(new QLineEdit(QStringLiteral("90"), parameters), "编辑框ORF_CF");
    minLength_->setMaximumWidth(60);
    grid->addWidget(minLength_);
    grid->addWidget(Named(new QLabel(QStringLiteral("bp"), parameters), "标签42"));
    longest_ = Named(new QRadioButton(QStringLiteral("Get the longest ORF"), parameters), "单选框24");
    all_ = Named(new QRadioButton(QStringLiteral("Get all the potential ORFs for each seq."), parameters), "单选框25");
    longest_->setChecked(true);
    grid->addWidget(longest_);
    grid->addWidget(all_);
    // Each click re-highlights the pair; the call after the loop does the same once, so the
    // initial Longest choice shows before any click.
    for (QRadioButton* radio : {longest_, all_})
        connect(radio, &QRadioButton::clicked, this, [this] { HighlightGroup({longest_, all_}); });
    HighlightGroup({longest_, all_});
    taskArea()->addWidget(parameters);

    auto* row = new QHBoxLayout;
    progress_ = Named(new QLabel(this), "标签JD");
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮getorf_run");
    row->addWidget(progress_, 1);
    row->addWidget(runButton_);
    taskArea()->addLayout(row);
    log_ = Named(new QPlainTextEdit(QStringLiteral("Running Process:"), this), "编辑框ORF_LG");
    log_->setReadOnly(true);
    taskArea()->addWidget(log_, 1);

    // The progress label shows done/total for the file in hand, e.g. "3/10" after the third of ten
    // records.
    job_ = addTask(
        {.runButton = runButton_,
         .log = log_,
         .onProgress = [this](std::int64_t done,
                              std::int64_t total) { progress_->setText(QStringLiteral("%1/%2").arg(done).arg(total)); },
         .ending =
             RunEnding{.message = QStringLiteral("ORF prediction completed!"), .terms = {.what = "ORF prediction"}}});
    connect(runButton_, &QPushButton::clicked, this, &GetOrfWindow::run);

    // The editor hands over its file without checking it; a missing file is logged by the run.
    if (!g_GetOrfHandoffFile.empty()) insertHandedFile(g_GetOrfHandoffFile);
    // Emptied even when nothing was handed over, so a later window never takes the same file
    // again.
    g_GetOrfHandoffFile.clear();
}

void GetOrfWindow::run() {
    // Run is ignored while a run is going or when the list is empty; an empty tick selection is
    // left to startRun and the run itself.
    if (job_->isRunning() || fileList()->count() == 0) return;
    GetOrfOptions options;
    options.items = tickedItems();
    options.code = SelectorOfCodeItem(code_->currentIndex());
    options.minLength = LeadingInteger(ToBytes(minLength_->text()));
    options.kind = longest_->isChecked() ? OrfKind::Longest : OrfKind::All;
    log_->setPlainText(QStringLiteral("Running Process:\n"));
    // The lambda holds its own copy of the options, so changing the widgets during a run does not
    // affect it.
    startRun(job_, options.items, [options](RunReporter& reporter) { FindOrfsInFiles(options, reporter); });
}

void RegisterGetOrfWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::GetOrf),
                                   [](QWidget* owner) { return new GetOrfWindow(owner); });
}

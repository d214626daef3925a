/*
 * Builds a window with a genetic code list, a Run button and a log under the inherited file list;
 * Run hands the ticked files and the chosen code to TranslateFiles on a background job. The
 * constructor also takes up a file handed over through g_Dna2AaHandoffFile.
 */
#include "analysis/dna2aa/Dna2AaWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
FileListUnits Dna2AaListUnits() {
    FileListUnits units;
    units.scanButton = "按钮dna2aa_scan";
    units.clearButton = "按钮dna2aa_clear";
    return units;
}
}  // namespace

Dna2AaWindow::Dna2AaWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Dna2Aa), QSize(800, 480), Dna2AaListUnits()) {
    auto* row = new QHBoxLayout;
    code_ = new QComboBox(this);
    code_->setObjectName(QStringLiteral("组合框1"));
    // The list shows kGeneticCodeItems in order; run() turns the chosen index into a selector with
    // SelectorOfCodeItem.
    for (std::string_view item : kGeneticCodeItems) code_->addItem(QString::fromUtf8(item.data(), item.size()));
    code_->setCurrentIndex(0);
    log_ = new QPlainTextEdit(QStringLiteral("Running process:"), this);
    log_->setObjectName(QStringLiteral("编辑框dna2aa_log"));
    log_->setReadOnly(true);
    runButton_ = new QPushButton(QStringLiteral("Run"), this);
    runButton_->setObjectName(QStringLiteral("按钮dna2aa_run"));
    row->addWidget(code_);
    row->addWidget(runButton_);
    taskArea()->addLayout(row);
    taskArea()->addWidget(log_, 1);

    job_ = addTask(
        {.runButton = runButton_,
         .log = log_,
         .ending = RunEnding{.message = QStringLiteral("Translation completed!"), .terms = {.what = "Translation"}}});
    connect(runButton_, &QPushButton::clicked, this, &Dna2AaWindow::run);

    std::error_code error;
    // A handed-over file is listed only if it still exists.
    if (!g_Dna2AaHandoffFile.empty() && std::filesystem::exists(g_Dna2AaHandoffFile, error))
        insertHandedFile(g_Dna2AaHandoffFile);
    // Cleared even when unused, so a later window does not take the same file again.
    g_Dna2AaHandoffFile.clear();
}

void Dna2AaWindow::run() {
    if (job_->isRunning()) return;
    Dna2AaOptions options{tickedItems(), SelectorOfCodeItem(code_->currentIndex())};
    // Each run starts from a fresh log.
    log_->setPlainText(QStringLiteral("Running process:\n"));
    startRun(job_, options.items, [options](RunReporter& reporter) { TranslateFiles(options, reporter); });
}

void RegisterDna2AaWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Dna2Aa),
                                   [](QWidget* owner) { return new Dna2AaWindow(owner); });
}

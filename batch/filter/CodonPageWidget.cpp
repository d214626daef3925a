/*
 * Builds the codon-position page of the filter window: a tick box, an output path box and a View
 * button per codon position, plus a Run button and a log. At construction the page registers a
 * task with the window, holding its Run button, log and ending message. Run gathers the ticked
 * files and positions into CodonOptions and hands ExtractCodonPositions to that task. The output
 * boxes show the paths CodonOutputPath gives for the window's current file. They are filled when
 * the page is shown while a box is empty, and during a run whenever the current row moves to one
 * of that run's files.
 */
#include "batch/filter/CodonPageWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "batch/filter/CodonRun.h"
#include "batch/filter/FilterWindow.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

CodonPageWidget::CodonPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Named(new QLabel(QStringLiteral("Output files:"), this), "标签2"), 0, 0, 1, 3);
    const struct {
        const char* box;
        const char* caption;
        const char* output;
        const char* view;
    } rows[] = {
        {"选择框1stcodon", "1st position:", "编辑框_Codon1", "按钮1"},
        {"选择框2ndcodon", "2nd position:", "编辑框_Codon2", "按钮2"},
        {"选择框3rdcodon", "3rd position:", "编辑框_codon3", "按钮3"},
    };
    for (int i = 0; i < 3; ++i) {
        positions_[i] = Named(new QCheckBox(QString::fromUtf8(rows[i].caption), this), rows[i].box);
        positions_[i]->setChecked(true);
        outputs_[i] = Named(new QLineEdit(this), rows[i].output);
        // Disabled: the boxes only show the paths the page derives.
        outputs_[i]->setEnabled(false);
        auto* view = Named(new QPushButton(QStringLiteral("View"), this), rows[i].view);
        grid->addWidget(positions_[i], i + 1, 0);
        grid->addWidget(outputs_[i], i + 1, 1);
        grid->addWidget(view, i + 1, 2);
        // i + 1 because openOutput counts positions from 1.
        connect(view, &QPushButton::clicked, this, [this, i] { openOutput(i + 1); });
    }
    grid->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_Filter_Run2");
    left->addWidget(runButton_, 0, Qt::AlignRight);
    layout->addLayout(left, 3);
    log_ = Named(new QPlainTextEdit(this), "编辑框_runlog2");
    log_->setReadOnly(true);
    layout->addWidget(log_, 2);

    connect(runButton_, &QPushButton::clicked, this, &CodonPageWidget::run);
    // While a run works, the boxes follow the file it has in hand.
    connect(window.fileList(), &QListWidget::currentRowChanged, this, [this] {
        // runFiles_ holds the paths of the running batch, so moving to a file outside it leaves
        // the boxes as they are.
        if (!job_->isRunning()) return;
        const std::string path = this->window().currentPath();
        if (runFiles_.contains(FromBytes(path))) showOutputsOf(path);
    });

    FilterWindow::Task task;
    task.runButton = runButton_;
    task.log = log_;
    task.ending = RunEnding{.message = QStringLiteral("Extraction Complete!"), .terms = {.what = "Extraction"}};
    job_ = window.addTask(task);
}

void CodonPageWidget::showOutputsOf(const std::string& input) {
    if (input.empty()) return;
    // Unticked positions keep whatever path their box already had.
    for (int i = 0; i < 3; ++i)
        if (positions_[i]->isChecked()) outputs_[i]->setText(FromBytes(CodonOutputPath(input, i + 1)));
}

void CodonPageWidget::pageShown() {
    QListWidget* list = window().fileList();
    // The boxes are filled only while at least one is empty and the list has files. Selecting row
    // 0 first gives currentPath a file when nothing is selected.
    const bool anyEmpty =
        std::any_of(outputs_.begin(), outputs_.end(), [](QLineEdit* box) { return box->text().isEmpty(); });
    if (!anyEmpty || list->count() == 0) return;
    if (list->currentRow() < 0) list->setCurrentRow(0);
    showOutputsOf(window().currentPath());
}

void CodonPageWidget::openOutput(int position) {
    const std::string path = ToBytes(outputs_[position - 1]->text());
    std::error_code error;
    // An empty box, or one naming no existing file, sets a status instead of opening anything.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        window().setStatus(QStringLiteral("Info: File not found!"));
        return;
    }
    window().openPath(path);
}

void CodonPageWidget::run() {
    CodonOptions options;
    options.items = window().tickedItems();
    for (int i = 0; i < 3; ++i) options.positions[i] = positions_[i]->isChecked();
    // The lambda captures options by value, so ticks changed after the start do not reach the
    // running extraction. When startRun refuses, runFiles_ keeps the previous run's files.
    if (!window().startRun(job_, options.items,
                           [options](RunReporter& reporter) { ExtractCodonPositions(options, reporter); }))
        return;
    // runFiles_ is refilled only once the run has started, with the paths of the items it was
    // given.
    runFiles_.clear();
    for (const BatchItem& item : options.items) runFiles_.insert(FromBytes(item.path));
}

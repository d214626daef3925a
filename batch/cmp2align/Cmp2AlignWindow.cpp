/*
 * Builds the comparison window and drives its background work through jobs_. Browsing for a file
 * puts its path in the box and starts a size loader that fills that side's Seq/Len label, and a
 * newer pick cancels the side's older loader. Run checks both paths, grows the window to show the
 * two text boxes, clears the old output and runs CompareTwoAlignments on compareJob_, whose status
 * and log callbacks stream into the status bar and progress box. comparisonFinished then fills the
 * results box, the grid and the proportion label. Save as Fasta writes the grid's current result,
 * and Clear returns the window to its starting layout.
 */
#include "batch/cmp2align/Cmp2AlignWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <filesystem>

#include "batch/cmp2align/ConservedColumnsWidget.h"
#include "model/basics/NumberText.h"
#include "model/files/TextFileWriter.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/RunEnding.h"

namespace {
constexpr int kWidth = 900;
constexpr int kHeight = 406;
// Height once the progress and results boxes are shown. compare grows the window to it and clear
// shrinks it back to kHeight; both keep the width.
constexpr int kHeightWithResults = 573;
constexpr const char* kNoProportion = "Identity Score Estimated: 0";
const QString kResultsStart = QStringLiteral("Different columns between the 2 alignments:\n");

// A path counts only when it names an existing regular file. The error_code overload turns a
// filesystem error into false instead of an exception.
bool IsExistingFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
}  // namespace

Cmp2AlignWindow::Cmp2AlignWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Cmp2Align));
    move(50, 50);
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Named(new QLabel(QStringLiteral("Identify conserved regions that could be identically aligned by "
                                                      "different aligners"),
                                       this),
                            "标签1"));

    auto* group = Named(
        new QGroupBox(QStringLiteral("Select two different alignments of the same gene (in Fasta format):"), this),
        "分组框1");
    auto* groupLayout = new QGridLayout(group);
    // Index 0 of each array belongs to side 1 and index 1 to side 2; the loop builds one grid row
    // per side.
    const char* labelUnits[] = {"标签6", "标签2"};
    const char* captions[] = {"1st alignment:", "2nd alignment:"};
    const char* pathUnits[] = {"编辑框_comp_align_file1", "编辑框_comp_align_file2"};
    const char* browseUnits[] = {"按钮_comp_align_1", "按钮_comp_align_2"};
    const char* sizeUnits[] = {"标签cmp_file_1", "标签cmp_file_2"};
    for (int side = 0; side < 2; ++side) {
        groupLayout->addWidget(Named(new QLabel(QString::fromUtf8(captions[side]), group), labelUnits[side]), side, 0);
        paths_[side] = Named(new QLineEdit(group), pathUnits[side]);
        groupLayout->addWidget(paths_[side], side, 1);
        auto* browse = Named(new QPushButton(QStringLiteral("Browse..."), group), browseUnits[side]);
        groupLayout->addWidget(browse, side, 2);
        sizes_[side] = Named(new QLabel(QStringLiteral("Seq=0; Len=0"), group), sizeUnits[side]);
        sizes_[side]->setMinimumWidth(150);
        groupLayout->addWidget(sizes_[side], side, 3);
        // side + 1 because loadAlignment counts sides from 1.
        connect(browse, &QPushButton::clicked, this, [this, side] { loadAlignment(side + 1); });
    }
    groupLayout->setColumnStretch(1, 1);
    layout->addWidget(group);

    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_Comp_align_run");
    layout->addWidget(runButton_);
    grid_ = Named(new ConservedColumnsWidget(this), "高级表格2");
    layout->addWidget(grid_, 1);

    auto* row = new QHBoxLayout;
    proportion_ = Named(new QLabel(QString::fromLatin1(kNoProportion), this), "标签_Comp_RC3");
    position_ = Named(new QLabel(QStringLiteral("Seq:0    Position: 0"), this), "标签_Comp_RC2");
    auto* save = Named(new QPushButton(QStringLiteral("Save as Fasta"), this), "按钮_Comp_align_Save");
    auto* clearButton = Named(new QPushButton(QStringLiteral("Clear"), this), "按钮_Comp_align_Save1");
    row->addWidget(proportion_, 1);
    row->addWidget(position_, 1);
    row->addWidget(save);
    row->addWidget(clearButton);
    layout->addLayout(row);

    // The two text boxes come into view with the first run, when the window grows to take them.
    auto* boxes = new QHBoxLayout;
    progressLog_ = Named(new QPlainTextEdit(kResultsStart, this), "编辑框_Comp_out1");
    results_ = Named(new QPlainTextEdit(kResultsStart, this), "编辑框_Comp_out2");
    for (QPlainTextEdit* box : {progressLog_, results_}) {
        box->setReadOnly(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Hidden until the first run, and hidden again by clear.
        box->setVisible(false);
        boxes->addWidget(box, 1);
    }
    layout->addLayout(boxes, 1);

    status_ = Named(new PartStatusBar({0}, this), "状态条1");
    layout->addWidget(status_);

    connect(runButton_, &QPushButton::clicked, this, &Cmp2AlignWindow::compare);
    connect(save, &QPushButton::clicked, this, &Cmp2AlignWindow::saveGrid);
    connect(clearButton, &QPushButton::clicked, this, &Cmp2AlignWindow::clear);
    // The grid reports record and column counted from 1, and the label shows them that way.
    connect(grid_, &ConservedColumnsWidget::cellChosen, this, [this](int record, int column) {
        position_->setText(QStringLiteral("Seq: %1    Position: %2").arg(record).arg(column));
    });

    // Added to jobs_ once and reused by every run. Its status callback feeds the status bar, its
    // log callback the progress box.
    compareJob_ =
        jobs_.add({.status = [this](const std::string& text) { setStatus(FromBytes(text)); },
                   .log =
                       [this](const std::string& text) {
                           // Inserting at the end keeps the line breaks each log text brings
                           // instead of starting a new paragraph per call; the scroll then keeps
                           // the newest line in view.
                           QTextCursor cursor(progressLog_->document());
                           cursor.movePosition(QTextCursor::End);
                           cursor.insertText(FromProgramText(text));
                           progressLog_->verticalScrollBar()->setValue(progressLog_->verticalScrollBar()->maximum());
                       },
                   .finished = [this](bool) { runButton_->setEnabled(true); }});
}

Cmp2AlignWindow::~Cmp2AlignWindow() = default;

QString Cmp2AlignWindow::status() const { return status_->part(0); }
void Cmp2AlignWindow::setStatus(const QString& text) { status_->setPart(0, text); }

void Cmp2AlignWindow::loadAlignment(int side) {
    const QString path = AskOpenFile(
        {this, FileKind::Fasta,
         side == 1 ? QStringLiteral("Select the 1st alignment:") : QStringLiteral("Select the 2nd alignment:"),
         QStringLiteral("Fasta File (*.fa*)")});
    if (path.isEmpty()) return;
    paths_[side - 1]->setText(path);
    showSize(side - 1, path);
}

void Cmp2AlignWindow::showSize(int index, const QString& path) {
    // Cancels the side's previous loader before starting one for the new path, and loads_ records
    // the newest.
    jobs_.cancel(loads_[index]);
    const std::string file = ToBytes(path);
    loads_[index] = jobs_.start(
        [file](RunReporter& reporter) { return AlignmentSizeOf(file, reporter.cancelToken()); },
        [this, index, path](const std::optional<AlignmentSize>& size) {
            // A file that cannot be read shows "Seq=0; Len=0" and an error status naming the path.
            const AlignmentSize shown = size.value_or(AlignmentSize{});
            sizes_[index]->setText(QStringLiteral("Seq=%1; Len=%2").arg(shown.records).arg(shown.length));
            if (!size) setStatus(QStringLiteral("Error: cannot read ") + path);
        });
}

void Cmp2AlignWindow::compare() {
    // A click while a comparison runs is ignored. Both trimmed paths must then name existing files
    // before anything in the window changes.
    if (compareJob_->isRunning()) return;
    const std::string path1 = ToBytes(paths_[0]->text().trimmed());
    const std::string path2 = ToBytes(paths_[1]->text().trimmed());
    if (!IsExistingFile(path1) || !IsExistingFile(path2)) {
        setStatus(QStringLiteral("Info: Please select two alignment files!"));
        return;
    }
    resize(width(), kHeightWithResults);
    progressLog_->setVisible(true);
    results_->setVisible(true);
    // Run stays disabled until the result callback, the finished callback or a failed start below
    // enables it again.
    runButton_->setEnabled(false);
    // The grid and the proportion are the new comparison's, or nothing when it fails.
    grid_->setResult(nullptr);
    proportion_->setText(QString::fromLatin1(kNoProportion));
    results_->clear();
    progressLog_->clear();
    // A false return means no worker ran, so Run is re-enabled here and the status says so.
    if (!compareJob_->startWithResult(
            [path1, path2](RunReporter& reporter) { return CompareTwoAlignments(path1, path2, reporter); },
            [this](Cmp2AlignResult result) {
                runButton_->setEnabled(true);
                // A result that arrives after a cancel request is dropped, which leaves the grid
                // and boxes as compare cleared them.
                if (!compareJob_->cancelRequested())
                    comparisonFinished(std::make_shared<const Cmp2AlignResult>(std::move(result)));
            })) {
        runButton_->setEnabled(true);
        setStatus(WorkerNotStartedStatus());
    }
}

void Cmp2AlignWindow::comparisonFinished(std::shared_ptr<const Cmp2AlignResult> result) {
    results_->setPlainText(FromProgramText(result->resultsText));
    // The grid takes the result whenever both files were read, even if the comparison then failed,
    // so files sharing no name show an empty grid. A read failure leaves the grid cleared.
    if (result->bothRead) grid_->setResult(result);
    if (!result->ok) return;  // the status says why
    proportion_->setText(QStringLiteral("Proportion Conserved Columns: ") +
                         FromBytes(FormatSingle(result->proportion)) + QStringLiteral("%"));
    ShowRunEnding(this, {.message = QStringLiteral("Identification completed!"), .terms = {.what = "Identification"}},
                  compareJob_->tally(), 2, status_);
}

void Cmp2AlignWindow::saveGrid() {
    const QString path = AskSaveFile({this, FileKind::Fasta, QStringLiteral("Save the conserved columns as:"),
                                      QStringLiteral("Fasta File (*.fas)")});
    if (path.isEmpty()) return;
    TextFileWriter out(ToBytes(path), TextFileWriter::Target::WholeOrNothing);
    // With no result in the grid nothing is written, but the file is still closed and the status
    // follows what Close returns.
    if (const Cmp2AlignResult* result = grid_->result()) out.Write(ConservedColumnsFasta(*result));
    setStatus(out.Close() ? QStringLiteral("Info:    Save successful!") : QStringLiteral("Info:    Save failure!"));
}

void Cmp2AlignWindow::clear() {
    // Clear also empties both path boxes and leaves the size labels blank rather than showing
    // "Seq=0; Len=0".
    resize(width(), kHeight);
    grid_->setResult(nullptr);
    for (int side = 0; side < 2; ++side) {
        paths_[side]->clear();
        sizes_[side]->clear();
    }
    progressLog_->clear();
    results_->clear();
    progressLog_->setVisible(false);
    results_->setVisible(false);
}

void RegisterCmp2AlignWindow() {
    // The factory is registered under the window's title, and each call makes a new
    // Cmp2AlignWindow for the given owner.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Cmp2Align),
                                   [](QWidget* owner) { return new Cmp2AlignWindow(owner); });
}

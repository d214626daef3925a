/*
 * Builds the window that compares the first two records of ticked FASTA files and shows one pair
 * at a time in a grid viewer, with a log and a save button below. Run hands a snapshot of the
 * options to ComparePairFiles on one of two background jobs, chosen by the Aligned inputs box.
 * When the run completes, it selects the run's first file and requests its pair view. Pair views
 * load on a third job; a request made while one loads is kept in pendingView_ and replayed when
 * that load finishes. The Input dialog's typed pair arrives through showTypedPair, which also
 * replaces the log.
 */
#include "analysis/cmp2seq/Cmp2SeqWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/cmp2seq/Cmp2SeqGridWidget.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/GeneticCode.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/ListedFile.h"

namespace {
// The status bar gets three parts; parts 1 and 2 later receive the row and column of the viewer's
// current cell.
FileListUnits Cmp2SeqListUnits() {
    FileListUnits units;
    units.caption = "标签2";
    units.scanButton = "按钮1";
    units.clearButton = "按钮align_clear";
    units.statusWidths = {0, 80, 120};
    return units;
}

// The unit becomes the button's object name, the same way every other widget here is named.
QPushButton* MakeButton(QWidget* parent, const char* unit, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(unit));
    return button;
}
}  // namespace

Cmp2SeqWindow::Cmp2SeqWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Cmp2Seq), QSize(900, 605), Cmp2SeqListUnits()) {
    // This window's list has no tick-all, invert or delete-ticked piece.
    const FileListUnits units = Cmp2SeqListUnits();
    // Unit returns null for a piece the list does not have, so the hide is skipped rather than
    // failing.
    for (const char* unit : {units.deleteButton, units.tickAllRadio, units.invertRadio})
        if (auto* widget = Unit<QWidget>(this, unit)) widget->hide();
    if (auto* caption = Unit<QLabel>(this, units.caption))
        caption->setText(QStringLiteral("Choose Fasta files containning two sequences to compare:"));
    // A double-click shows the pair instead of opening the file.
    QObject::disconnect(fileList(), &QListWidget::itemDoubleClicked, nullptr, nullptr);
    connect(fileList(), &QListWidget::itemDoubleClicked, this,
            [this] { requestPairView(!alignedInputs_->isChecked()); });

    auto* options = new QHBoxLayout;
    alignedInputs_ = new QCheckBox(QStringLiteral("Aligned inputs"), this);
    alignedInputs_->setObjectName(QStringLiteral("选择框1"));
    // Starting state: inputs taken as aligned, DNA mode, and the code list disabled until Codon is
    // chosen.
    alignedInputs_->setChecked(true);
    dnaRadio_ = new QRadioButton(QStringLiteral("DNA"), this);
    dnaRadio_->setObjectName(QStringLiteral("单选框_Comp_DNA"));
    dnaRadio_->setChecked(true);
    codonRadio_ = new QRadioButton(QStringLiteral("Codon"), this);
    codonRadio_->setObjectName(QStringLiteral("单选框_Comp_Codon"));
    code_ = new QComboBox(this);
    code_->setObjectName(QStringLiteral("组合框1"));
    // The translating windows' list, named without the selectors.
    for (int item = 0; item < static_cast<int>(kGeneticCodeItems.size()); ++item) {
        const std::string_view name = CodeNameOfItem(item);
        code_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    code_->setEnabled(false);
    runButton_ = MakeButton(this, "按钮_Comp_Run", QStringLiteral("Compare and View"));
    auto* manual = MakeButton(this, "按钮manual_input", QStringLiteral("Manually input two sequences"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{alignedInputs_, dnaRadio_, codonRadio_, code_, runButton_, manual})
        options->addWidget(w);
    options->addStretch(1);
    taskArea()->addLayout(options);

    auto* viewerCaption = new QLabel(QStringLiteral("Sequence Viewer:"), this);
    viewerCaption->setObjectName(QStringLiteral("标签33"));
    taskArea()->addWidget(viewerCaption);
    grid_ = new Cmp2SeqGridWidget(this);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    taskArea()->addWidget(grid_, 1);

    auto* logRow = new QHBoxLayout;
    // The log starts with the design text. Any later change enables Save again, and saveLog
    // disables it after each save.
    log_ = new QPlainTextEdit(FromProgramText(Cmp2SeqDesignLogText()), this);
    log_->setObjectName(QStringLiteral("编辑框_Comp_out"));
    log_->setReadOnly(true);
    log_->setFont(QFont(QStringLiteral("Courier New")));
    saveButton_ = MakeButton(this, "按钮_Comp_Save", QStringLiteral("Save to text file"));
    logRow->addWidget(log_, 1);
    logRow->addWidget(saveButton_, 0, Qt::AlignTop);
    taskArea()->addLayout(logRow, 1);

    for (QAbstractButton* option : std::initializer_list<QAbstractButton*>{alignedInputs_, dnaRadio_, codonRadio_})
        HighlightCheckedOption(option);
    connect(alignedInputs_, &QCheckBox::toggled, this, [this] { HighlightCheckedOption(alignedInputs_); });
    connect(dnaRadio_, &QRadioButton::clicked, this, [this] { modeChanged(false); });
    connect(codonRadio_, &QRadioButton::clicked, this, [this] { modeChanged(true); });
    connect(runButton_, &QPushButton::clicked, this, &Cmp2SeqWindow::run);
    connect(saveButton_, &QPushButton::clicked, this, &Cmp2SeqWindow::saveLog);
    connect(log_, &QPlainTextEdit::textChanged, this, [this] { saveButton_->setEnabled(true); });
    connect(manual, &QPushButton::clicked, this, [this] {
        WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Cmp2SeqInput), this, Modality::Modal);
    });
    // Reports the current cell's row and column in status parts 1 and 2.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cell) {
        statusParts()->setPart(1, QStringLiteral("Row: ") + QString::number(cell.row()));
        statusParts()->setPart(2, QStringLiteral("Col: ") + QString::number(cell.column()));
    });

    // Both tasks share the run button and the log. run picks one by the Aligned inputs box and
    // refuses to start while either one is running.
    alignedJob_ = addTask({.runButton = runButton_, .log = log_});
    alignFirstJob_ = addTask({.runButton = runButton_, .log = log_});

    // The pending request is reset before it is replayed, so the replay can start a new load
    // instead of queuing itself again.
    viewJob_ = jobs().add({.finished = [this](bool) {
        if (pendingView_) {
            const bool fromCompanion = *pendingView_;
            pendingView_.reset();
            requestPairView(fromCompanion);
        }
    }});
}

Cmp2SeqWindow::~Cmp2SeqWindow() = default;

Cmp2SeqMode Cmp2SeqWindow::mode() const { return codonRadio_->isChecked() ? Cmp2SeqMode::Codon : Cmp2SeqMode::Dna; }

GeneticCodeSelector Cmp2SeqWindow::code() const { return SelectorOfCodeItem(code_->currentIndex()); }

// The job is picked before the busy check, but nothing starts unless both jobs are idle. The
// options are copied into the worker lambda, so the worker never reads the widgets, and the work
// folder is taken from g_TempFolder as it is at this moment.
void Cmp2SeqWindow::run() {
    const bool aligned = alignedInputs_->isChecked();
    BackgroundJob* job = aligned ? alignedJob_ : alignFirstJob_;
    if (alignedJob_->isRunning() || alignFirstJob_->isRunning()) return;
    Cmp2SeqOptions options{tickedItems(), mode(), code(), !aligned, g_TempFolder};
    // The viewer ends on the run's first file: item 0 when it is ticked, else the first ticked one, so
    // the pair shown is always one whose numbers the log holds.
    const QPersistentModelIndex firstOfRun =
        options.items.empty() ? QPersistentModelIndex()
                              : QPersistentModelIndex(fileList()->model()->index(options.items.front().index, 0));
    // The log is cleared before the run starts, so it holds only this run's results.
    log_->clear();
    startRun(
        job, options.items, [options](RunReporter& reporter) { return ComparePairFiles(options, reporter); },
        [this, job, firstOfRun, alignedFirst = !aligned](Cmp2SeqOutcome outcome) {
            // A cancelled run skips runCompleted, so the viewer and the end message stay as they
            // are. If the first file's row has gone from the list, the persistent index turns
            // invalid and row 0 is used instead.
            if (!job->cancelRequested())
                runCompleted(outcome, firstOfRun.isValid() ? firstOfRun.row() : 0, alignedFirst);
        });
}

// Only a completed run reaches endRun. AlignerMissing and Cancelled return here, and the viewer is
// left unchanged.
void Cmp2SeqWindow::runCompleted(Cmp2SeqOutcome outcome, int viewRow, bool alignedFirst) {
    if (outcome != Cmp2SeqOutcome::Completed) return;
    endRun(
        alignedFirst ? alignFirstJob_ : alignedJob_,
        {.message = QStringLiteral("Estimation of mutaions completed!\r\nYou can double click the file names to view!"),
         .terms = {.what = "Estimation of mutations"}});
    if (fileList()->count() == 0) return;
    // The row is clamped to 0 if the list has shrunk below it. The view then comes from the
    // companion exactly when this run aligned first.
    fileList()->setCurrentRow(viewRow < fileList()->count() ? viewRow : 0);
    requestPairView(alignedFirst);
}

// Choosing Codon always resets the code list to its first item. The view is reloaded only when the
// viewer already holds at least two columns, because its marks depend on the mode.
void Cmp2SeqWindow::modeChanged(bool codon) {
    code_->setEnabled(codon);
    if (codon) code_->setCurrentIndex(0);
    HighlightGroup({dnaRadio_, codonRadio_});
    if (grid_->model()->columnCount() >= 2) requestPairView(!alignedInputs_->isChecked());
}

// With no current item nothing happens. While a load is running, only the latest request is kept:
// a second call overwrites the first call's fromCompanion.
void Cmp2SeqWindow::requestPairView(bool fromCompanion) {
    QListWidgetItem* current = fileList()->currentItem();
    if (!current) return;
    if (viewJob_->isRunning()) {
        pendingView_ = fromCompanion;
        return;
    }
    // The path, mode and code are read here on the window's thread and captured by value, so the
    // load uses the settings that applied when it was requested.
    const std::string listed = ListedPath(current);
    const Cmp2SeqMode viewMode = mode();
    const GeneticCodeSelector viewCode = code();
    if (!viewJob_->startWithResult(
            [listed, fromCompanion, viewMode, viewCode](RunReporter&) {
                return LoadPairView(listed, fromCompanion, viewMode, viewCode);
            },
            [this](PairViewLoad load) {
                // A cancelled load shows nothing. A failed load puts its status text in the status
                // bar, and the viewer keeps its old pair.
                if (viewJob_->cancelRequested()) return;
                if (load.ok)
                    grid_->showPair(std::move(load.view), GridPalette::Window);
                else
                    setStatus(FromBytes(load.status));
            })) {
        setStatus(WorkerNotStartedStatus());
    }
}

// True while a load runs or one is queued behind it.
bool Cmp2SeqWindow::pairViewPending() const { return viewJob_->isRunning() || pendingView_.has_value(); }

void Cmp2SeqWindow::showTypedPair(PairView view, const std::string& logText) {
    grid_->showPair(std::move(view), GridPalette::Typed);
    log_->clear();
    // An empty logText leaves the log empty, as in the Codon length error case. Clearing the log
    // also re-enables Save through textChanged.
    if (!logText.empty()) AppendLog(log_, logText);
}

void Cmp2SeqWindow::dropApplied() {
    if (fileList()->count() == 0) return;
    // After a drop, the first listed file is shown as it stands, never from a companion.
    fileList()->setCurrentRow(0);
    requestPairView(false);
}

void Cmp2SeqWindow::saveLog() {
    const QString path =
        AskSaveFile({this, FileKind::Text, QStringLiteral("Save to text file"), QStringLiteral("Text File (*.txt)")});
    // An empty path means the dialog was cancelled, so nothing is written and Save stays enabled.
    if (path.isEmpty()) return;
    // WholeOrNothing writing means a failed save leaves no partial file, and the result of Close
    // decides which status is shown.
    TextFileWriter out(ToBytes(path), TextFileWriter::Target::WholeOrNothing);
    out.Write(ToProgramText(log_->toPlainText()));
    setStatus(out.Close() ? QStringLiteral("Info:        Save successfully!")
                          : QStringLiteral("Info:        Save failed!"));
    saveButton_->setEnabled(false);
}

// Registers a factory under the window's title, so the registry creates the window on demand.
void RegisterCmp2SeqWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Cmp2Seq),
                                   [](QWidget* owner) { return new Cmp2SeqWindow(owner); });
}

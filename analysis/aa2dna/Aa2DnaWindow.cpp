/*
 * Builds the AA2DNA tool window on top of the batch tool window. The base's list holds the protein
 * alignments, and a second list holds the coding files, so that row k of one list is paired with
 * row k of the other. Ticks are copied across rows, and deletes remove the same rows from both
 * lists, so the pairing holds. Run takes a snapshot of both lists' paths and checks them with
 * CheckPairedLists through the file loader. If the lists are unchanged, it builds the options from
 * the ticked rows and starts the background job, which calls GuidedCodonAlignment.
 */
#include "analysis/aa2dna/Aa2DnaWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/ListedFile.h"

namespace {
// Sets only the caption, the scan and clear buttons and sorting for the base's alignment list;
// every other unit keeps the default of FileListUnits.
FileListUnits ProteinListUnits() {
    FileListUnits units;
    units.captionText = "Amino-acid alignments in Fasta format:";
    units.scanButton = "按钮dna2aa_scan";
    units.clearButton = "按钮dna2aa_clear";
    units.sortAdded = true;
    return units;
}

FileListUnits CodingListUnits() {
    FileListUnits units;
    units.list = "选择列表框2";
    units.caption = "标签2";
    units.captionText = "Unaligned codon sequences in Fasta format:";
    units.scanButton = "按钮dna2aa_scan1";
    units.deleteButton = "按钮align_del1";
    units.clearButton = "按钮dna2aa_clear1";
    units.tickAllRadio = "单选框3";
    units.invertRadio = "单选框4";
    units.dropTarget = "拖放对象2";
    units.sortAdded = true;
    return units;
}

// Returns the path of every row in row order, ticked or not, so two snapshots compare equal only
// when the lists hold the same files in the same rows.
std::vector<std::string> Paths(const QListWidget* list) {
    std::vector<std::string> paths;
    for (int row = 0; row < list->count(); ++row) paths.push_back(ListedPath(list->item(row)));
    return paths;
}
}  // namespace

Aa2DnaWindow::Aa2DnaWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Aa2Dna), QSize(800, 640), ProteinListUnits()) {
    // Created before addTask, because the task takes this list as its output list and its progress
    // handler moves its current row.
    codingList_ = addFileList(CodingListUnits());

    auto* row = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("进度条1"));
    progress_->setValue(0);
    runButton_ = new QPushButton(QStringLiteral("Run"), this);
    runButton_->setObjectName(QStringLiteral("按钮aa2dna_run"));
    row->addWidget(progress_, 1);
    row->addWidget(runButton_);
    taskArea()->addLayout(row);
    log_ = new QPlainTextEdit(QStringLiteral("Running process:"), this);
    log_->setObjectName(QStringLiteral("编辑框aa2dna_log"));
    log_->setReadOnly(true);
    taskArea()->addWidget(log_, 1);

    // GuidedCodonAlignment reports the position as pair.index + 1, so pair index 2 gives
    // progress(3, n): the bar reads 3 and row 2 of the coding list becomes current.
    job_ = addTask({.runButton = runButton_,
                    .log = log_,
                    .outputList = codingList_,
                    // The bar counts the pair in hand; the coding list follows it.
                    .onProgress =
                        [this](std::int64_t position, std::int64_t) {
                            progress_->setValue(static_cast<int>(position));
                            // Guards against a coding list that became shorter during the run; the
                            // final progress(pairCount, pairCount) selects the last row only if it
                            // still exists.
                            if (position - 1 < codingList_->count())
                                codingList_->setCurrentRow(static_cast<int>(position - 1));
                        },
                    .ending = RunEnding{.message = QStringLiteral("All completed!"), .terms = {.noun = "pair"}}});
    connect(runButton_, &QPushButton::clicked, this, &Aa2DnaWindow::run);
    connect(fileList(), &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { mirrorTick(fileList(), item); });
    connect(codingList_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { mirrorTick(codingList_, item); });
}

// Setting the partner's tick fires itemChanged on the other list, which calls this method again;
// mirroring_ stops that echo. Changes the base makes by program are not copied.
void Aa2DnaWindow::mirrorTick(QListWidget* from, QListWidgetItem* item) {
    if (mirroring_ || ticksChangingByProgram()) return;
    QListWidget* other = from == fileList() ? codingList_ : fileList();
    // The partner is the row with the same index; it is null when the other list is shorter, and
    // then nothing is copied.
    QListWidgetItem* partner = other->item(from->row(item));
    if (!partner || partner->checkState() == item->checkState()) return;
    mirroring_ = true;
    partner->setCheckState(item->checkState());
    mirroring_ = false;
}

// Works from the last row up, so taking an item does not shift rows still to be visited. Only the
// alignments' ticks decide, whichever list's button was pressed.
void Aa2DnaWindow::deleteClicked(QListWidget*) {
    QListWidget* proteins = fileList();
    for (int row = proteins->count() - 1; row >= 0; --row) {
        if (proteins->item(row)->checkState() != Qt::Checked) continue;
        delete proteins->takeItem(row);
        if (row < codingList_->count()) delete codingList_->takeItem(row);
    }
    setStatus(QStringLiteral("Info: Delete the selected files completed!"));
}

// Returns at once while a run or a pair check is busy, so a second click cannot start twice. The
// paths are copied into both lambdas because the check runs on a worker while the lists may
// change.
void Aa2DnaWindow::run() {
    if (job_->isRunning() || pairCheck_.loading()) return;
    const std::vector<std::string> proteins = Paths(fileList());
    const std::vector<std::string> codings = Paths(codingList_);
    runButton_->setEnabled(false);
    pairCheck_.start(
        this, [proteins, codings](const CancelToken* cancel) { return CheckPairedLists(proteins, codings, cancel); },
        [this, proteins, codings](const std::string& error) {
            runButton_->setEnabled(true);
            if (!error.empty()) {
                ShowMessage(this, FromBytes(error), QStringLiteral("Error:"), MessageIcon::Error);
                return;
            }
            // Lists changed while their files were compared are checked again as they are now.
            if (Paths(fileList()) != proteins || Paths(codingList_) != codings) {
                // Calls run again to take a new snapshot of both lists and check it; the button is
                // disabled again until that check ends.
                run();
                return;
            }
            startPairs(codings);
        });
}

// The check made both lists the same length, so codings[item.index] is the partner of each ticked
// alignment. For example, with 5 rows and rows 1 and 3 ticked, there are 2 pairs and the bar
// ranges from 0 to 5.
void Aa2DnaWindow::startPairs(const std::vector<std::string>& codings) {
    Aa2DnaOptions options;
    for (const BatchItem& item : tickedItems()) options.pairs.push_back({item.index, item.path, codings[item.index]});
    options.pairCount = static_cast<int>(codings.size());
    log_->clear();
    progress_->setRange(0, options.pairCount);
    progress_->setValue(0);
    BatchItems items;
    // The items handed to the run carry the protein paths, keyed by the same row indexes as the
    // pairs.
    for (const Aa2DnaPair& pair : options.pairs) items.push_back({pair.index, pair.protein});
    // The ending counts pairs, as the lists show them; the run counts each pair once.
    startRun(job_, items, [options](RunReporter& reporter) { GuidedCodonAlignment(options, reporter); });
}

void RegisterAa2DnaWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Aa2Dna),
                                   [](QWidget* owner) { return new Aa2DnaWindow(owner); });
}

/*
 * Builds the sort window: four method radios, an ID-list box with Paste, Load and Clear, a name
 * preview box, a "split" rename tab, a prefix rename tab and a log. Sort and rename each get a
 * background task, and both share the progress bar, the reading label and runPaths_.
 * rememberRunFiles must fill runPaths_ before a run starts, so the progress callback can name the
 * file in hand by its index. The split preview is recomputed from the names box on each edit until
 * Show is first pressed. Make ID list writes "old=>new" lines into the ID list and switches the
 * window to the ID-list method.
 */
#include "batch/sort/SortWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "batch/sort/SortRun.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSetTransform.h"
#include "ui/ElidedLabel.h"
#include "ui/FileDialogs.h"
#include "ui/LineNumberGutter.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// Shown as a hint in the ID-list box; eventFilter compares the box to this exact text to clear it
// on a click and to restore it on leaving an empty box.
const QString kIdListExample = QStringLiteral("rawID1=>newID1\nrawID2\nrawID3=>newID3");
constexpr int kNarrowWidth = 800;
constexpr int kWideWidth = 1080;

FileListUnits SortListUnits() {
    FileListUnits units;
    units.scanButton = "按钮sort_scan";
    units.clearButton = "按钮Sort_clear";
    units.captionText = "Select Fasta files to sort:";
    units.dialogTitle = "Please select your Fasta files to sort:";
    units.dialogFilter = "Fasta files (*.fas) (*.fa*)";
    return units;
}
}  // namespace

SortWindow::SortWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Sort), QSize(kNarrowWidth, 526), SortListUnits()) {
    // Checked only if the base window built a radio of this name; if none is found, nothing
    // happens.
    if (auto* checkAll = Unit<QRadioButton>(this, "单选框1")) checkAll->setChecked(true);
    // Must run before the two calls below, which would otherwise get the still-null names_ and
    // showButton_.
    buildUnits();
    AttachLineNumbers(names_);
    setPreviewUnits(names_, showButton_);

    // The bar counts the file in hand; the label names it.
    const auto showFileInHand = [this](std::int64_t done, std::int64_t) {
        // done is the zero-based index of the file being read, so +1 makes the bar read 3 of 5
        // while the third file is in hand; value() gives an empty string for an index outside
        // runPaths_.
        progress_->setValue(static_cast<int>(done) + 1);
        readProgress_->setText(QStringLiteral("reading ") + runPaths_.value(static_cast<qsizetype>(done)));
    };
    // The label names the file in hand only while the run reads it.
    const auto fillProgress = [this] {
        // The bar is filled whatever the run's outcome, even when files were skipped.
        progress_->setValue(progress_->maximum());
        readProgress_->clear();
    };
    sortJob_ = addTask({.runButton = runButton_,
                        .log = log_,
                        .onCompleted = fillProgress,
                        .onProgress = showFileInHand,
                        .ending = RunEnding{.message = QStringLiteral("Sort & Rename Successfully!"),
                                            .title = QStringLiteral("Inf:"),
                                            .terms = {.what = "Sort"}}});
    // A finished rename only clears the label; the bar stays at the count of the last file read.
    renameJob_ = addTask({.runButton = renameButton_,
                          .log = log_,
                          .onCompleted = [this] { readProgress_->clear(); },
                          .onProgress = showFileInHand,
                          .ending = RunEnding{.terms = {.what = "Rename"}}});

    // A path left for this window elsewhere is taken once and then cleared, so a later Sort window
    // does not insert it again.
    if (!g_SortHandoffFile.empty()) {
        insertHandedFile(g_SortHandoffFile);
        g_SortHandoffFile.clear();
    }
}

void SortWindow::buildUnits() {
    auto* row = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* methods = Named(new QGroupBox(QStringLiteral("Sort Methods:"), this), "分组框_Sort_Setting");
    auto* methodsLayout = new QVBoxLayout(methods);
    byName_ = Named(new QRadioButton(QStringLiteral("Auto (alphabetically)"), methods), "单选框_Sort_auto");
    longestFirst_ = Named(new QRadioButton(QStringLiteral("Auto (SeqLength descend)"), methods), "单选框_Sort_auto_2");
    shortestFirst_ = Named(new QRadioButton(QStringLiteral("Auto (SeqLength ascend)"), methods), "单选框_Sort_auto_3");
    byIdList_ =
        Named(new QRadioButton(QStringLiteral("User order (ID list provided)"), methods), "单选框_Sort_User_ID");
    // All four radios route clicks to methodClicked, which enables the ID-list units only for the
    // list method.
    for (QRadioButton* radio : {byName_, longestFirst_, shortestFirst_, byIdList_}) {
        methodsLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &SortWindow::methodClicked);
    }
    byName_->setChecked(true);
    left->addWidget(methods);

    idListCaption_ = Named(new QLabel(QStringLiteral("User IDs (use '=>' to rename ID)"), this), "标签_Sort_User_IDs");
    idList_ = Named(new QPlainTextEdit(kIdListExample, this), "编辑框_Sort_User_IDs");
    idList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Mouse presses reach the viewport, not the editor, so the click that clears the example is
    // watched there; focus-out is watched on the editor itself.
    idList_->viewport()->installEventFilter(this);
    idList_->installEventFilter(this);
    left->addWidget(idListCaption_);
    left->addWidget(idList_, 1);
    auto* idButtons = new QHBoxLayout;
    auto* paste = Named(new QPushButton(QStringLiteral("Paste"), this), "按钮_sort_paste");
    auto* load = Named(new QPushButton(QStringLiteral("Load..."), this), "按钮_sort_scan");
    auto* clear = Named(new QPushButton(QStringLiteral("Clear"), this), "按钮_Sort_clear");
    idListButtons_ = {paste, load, clear};
    for (QPushButton* button : idListButtons_) idButtons->addWidget(button);
    left->addLayout(idButtons);
    // A list pasted or cleared is newer than a file still being read into the box.
    connect(paste, &QPushButton::clicked, this, [this] {
        // Cancelling first keeps a file load that finishes later from overwriting the pasted list.
        idListLoader_.cancel();
        idList_->setPlainText(QApplication::clipboard()->text());
    });
    connect(load, &QPushButton::clicked, this, &SortWindow::loadIdListFile);
    connect(clear, &QPushButton::clicked, this, [this] {
        idListLoader_.cancel();
        idList_->clear();
    });
    // Disabled at start because the by-name method is checked; methodClicked enables them again.
    for (QWidget* unit : {static_cast<QWidget*>(idListCaption_), static_cast<QWidget*>(idList_)})
        unit->setEnabled(false);
    for (QPushButton* button : idListButtons_) button->setEnabled(false);

    auto* runRow = new QHBoxLayout;
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_Sort_Run");
    progress_ = Named(new QProgressBar(this), "进度条1");
    progress_->setValue(0);
    // A line of its own: the file in hand is named with as much of its path as the column holds.
    readProgress_ = Named(new ElidedLabel(this), "sort_read_process");
    left->addWidget(readProgress_);
    runRow->addWidget(progress_, 1);
    runRow->addWidget(runButton_);
    left->addLayout(runRow);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* namesHeader = new QHBoxLayout;
    namesHeader->addWidget(Named(new QLabel(QStringLiteral("ID list preview"), this), "标签2"));
    showButton_ = Named(new QPushButton(QStringLiteral("Show"), this), "按钮sort_showID");
    showButton_->setEnabled(false);
    namesHeader->addStretch(1);
    namesHeader->addWidget(showButton_);
    right->addLayout(namesHeader);
    names_ = Named(new QPlainTextEdit(this), "编辑框1");
    names_->setLineWrapMode(QPlainTextEdit::NoWrap);
    names_->installEventFilter(this);
    right->addWidget(names_, 1);

    renameTabs_ = Named(new QTabWidget(this), "选择夹1");
    auto* splitPage = new QWidget;
    auto* splitLayout = new QVBoxLayout(splitPage);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(new QLabel(QStringLiteral("Delimiter:"), splitPage));
    delimiter_ = Named(new QLineEdit(splitPage), "编辑框_sep");
    delimiterRow->addWidget(delimiter_, 1);
    splitLayout->addLayout(delimiterRow);
    auto* newIdRow = new QHBoxLayout;
    newIdCaption_ = Named(new QLabel(QStringLiteral("New ID [0]:"), splitPage), "标签3");
    newIdPreview_ = Named(new QLineEdit(splitPage), "编辑框_sep1");
    newIdPreview_->setReadOnly(true);
    // The arrows step fieldCount_ by one either way; previewSplitIds then clamps it to the fields
    // the names actually have.
    auto* more = Named(new QToolButton(splitPage), "调节器_sep1_up");
    more->setArrowType(Qt::UpArrow);
    auto* fewer = Named(new QToolButton(splitPage), "调节器_sep1_down");
    fewer->setArrowType(Qt::DownArrow);
    newIdRow->addWidget(newIdCaption_);
    newIdRow->addWidget(newIdPreview_, 1);
    newIdRow->addWidget(more);
    newIdRow->addWidget(fewer);
    splitLayout->addLayout(newIdRow);
    auto* classify = Named(new QPushButton(QStringLiteral("Make ID list"), splitPage), "按钮1");
    splitLayout->addWidget(classify);
    renameTabs_->addTab(splitPage, QStringLiteral("Rename with 'split'"));

    auto* prefixPage = new QWidget;
    auto* prefixLayout = new QVBoxLayout(prefixPage);
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(new QLabel(QStringLiteral("Prefix of ID:"), prefixPage));
    prefix_ = Named(new QLineEdit(QStringLiteral("Corvidane"), prefixPage), "编辑框_sep2");
    prefixRow->addWidget(prefix_, 1);
    prefixLayout->addLayout(prefixRow);
    renameButton_ = Named(new QPushButton(QStringLiteral("Rename"), prefixPage), "按钮2");
    prefixLayout->addWidget(renameButton_);
    renameTabs_->addTab(prefixPage, QStringLiteral("Rename with CorvidaneID"));
    right->addWidget(renameTabs_);
    // Failures are logged per file, so a skipped file is never mistaken for a sorted one.
    log_ = Named(new QPlainTextEdit(this), "编辑框_sort_log");
    log_->setReadOnly(true);
    log_->setMaximumHeight(50);
    right->addWidget(log_);
    row->addLayout(right, 1);
    taskArea()->addLayout(row, 1);

    connect(runButton_, &QPushButton::clicked, this, &SortWindow::sortFiles);
    connect(renameButton_, &QPushButton::clicked, this, &SortWindow::renameWithPrefix);
    connect(classify, &QPushButton::clicked, this, &SortWindow::classifyIdsBySplit);
    // Each delimiter edit recomputes the preview with the current field count.
    connect(delimiter_, &QLineEdit::textChanged, this, &SortWindow::previewSplitIds);
    connect(more, &QToolButton::clicked, this, [this] { stepFieldCount(1); });
    connect(fewer, &QToolButton::clicked, this, [this] { stepFieldCount(-1); });
    // Once Show has been pressed, edits to the names box no longer redo the preview; the arrows
    // and the delimiter still do.
    connect(names_, &QPlainTextEdit::textChanged, this, [this] {
        if (splitPreviewOn_) previewSplitIds();
    });
    connect(showButton_, &QPushButton::clicked, this, [this] { splitPreviewOn_ = false; });
    // Called at build time so the initially checked radio is already highlighted.
    HighlightGroup({byName_, longestFirst_, shortestFirst_, byIdList_});
}

void SortWindow::previewShown() {
    // Only widens: a width of 800 becomes 1080, while 1200 is left as it is.
    if (width() < kWideWidth) resize(kWideWidth, height());
}

void SortWindow::methodClicked() {
    HighlightGroup({byName_, longestFirst_, shortestFirst_, byIdList_});
    const bool byList = byIdList_->isChecked();
    idListCaption_->setEnabled(byList);
    idList_->setEnabled(byList);
    for (QPushButton* button : idListButtons_) button->setEnabled(byList);
    if (byList) idList_->setFocus();
}

bool SortWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a left click on the unchanged example clears it, so the user types into an empty box; a
    // list the user wrote is never cleared here.
    if (watched == idList_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && idList_->toPlainText() == kIdListExample) {
        idList_->clear();
    } else if (watched == idList_ && event->type() == QEvent::FocusOut && idList_->toPlainText().isEmpty()) {
        idList_->setPlainText(kIdListExample);
    } else if (watched == names_ && event->type() == QEvent::KeyRelease &&
               static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        names_->selectAll();
    }
    // No event is consumed here; every event also goes on to the base filter.
    return BatchToolWindow::eventFilter(watched, event);
}

void SortWindow::loadIdListFile() {
    const QString file = AskOpenFile({this, FileKind::NameList, QString(), QString()});
    // An empty path means the dialog was closed without a choice.
    if (file.isEmpty()) return;
    // Read on a worker; a list that cannot be read leaves the box as it was.
    idListLoader_.loadIntoBox(
        idList_, ToBytes(file), [] {}, [this](const QString& error) { setStatus(error); });
}

void SortWindow::stepFieldCount(int step) {
    // N may step to 0 or beyond the fields found; for the name "a_b_c" with delimiter "_", 3+1=4
    // matches no line, so the preview drops to 3 on the last name and keeps 3.
    fieldCount_ += step;
    previewSplitIds();
}

void SortWindow::previewSplitIds() {
    const SplitPreview preview =
        PreviewSplitIds(ToProgramText(names_->toPlainText()), ToBytes(delimiter_->text()), fieldCount_);
    // Storing the clamped count back means the next step starts from a count the names allow;
    // stepping down from 1 gives 0, which is raised back to 1.
    fieldCount_ = preview.fieldCount;
    newIdCaption_->setText(QStringLiteral("New ID [%1]").arg(fieldCount_));
    newIdPreview_->setText(FromBytes(preview.newName));
}

void SortWindow::classifyIdsBySplit() {
    idListLoader_.cancel();  // the list made here is the newer
    const QString names = names_->toPlainText();
    idList_->setPlainText(
        FromProgramText(ClassifyIdsBySplit(ToProgramText(names), ToBytes(delimiter_->text()), fieldCount_)));
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard gets the names box text, not the list made from it, and reading it back tells
    // whether the copy worked.
    clipboard->setText(names);
    setStatus(clipboard->text() == names ? QStringLiteral("Info: Successfully copy to your clipboard!")
                                         : QStringLiteral("Info: Failed copy to your clipboard!"));
    // setChecked emits no clicked signal, so methodClicked is called directly to enable the list
    // units and focus the list.
    byIdList_->setChecked(true);
    methodClicked();
}

void SortWindow::rememberRunFiles(const BatchItems& items) {
    runPaths_.clear();
    // Kept in ticked order, which matches the index the run reports as progress.
    for (const BatchItem& item : items) runPaths_.append(FromBytes(item.path));
}

bool SortWindow::runsPending() const { return sortJob_->isRunning() || renameJob_->isRunning(); }

void SortWindow::sortFiles() {
    // Pressing Run again while a sort is running does nothing.
    if (sortJob_->isRunning()) return;
    SortOptions options;
    options.items = tickedItems();
    // The first checked radio wins, and the ID-list method is the fallback.
    options.method = byName_->isChecked()          ? kSortByName
                     : longestFirst_->isChecked()  ? kSortLongestFirst
                     : shortestFirst_->isChecked() ? kSortShortestFirst
                                                   : kSortByIdList;
    // The list text is read only for the list method; for the other methods idList stays empty.
    if (options.method == kSortByIdList) options.idList = ToProgramText(idList_->toPlainText());
    // A range of at least 1 keeps an empty tick list from giving a zero-width range, which
    // QProgressBar shows as a busy indicator.
    progress_->setRange(0, std::max<int>(1, static_cast<int>(options.items.size())));
    progress_->setValue(0);
    rememberRunFiles(options.items);
    // options is captured by value, so the worker has its own copy and later edits in the window
    // do not reach a running sort.
    startRun(sortJob_, options.items, [options](RunReporter& reporter) { SortFiles(options, reporter); });
}

void SortWindow::renameWithPrefix() {
    if (renameJob_->isRunning()) return;
    const BatchItems items = tickedItems();
    progress_->setRange(0, std::max<int>(1, static_cast<int>(items.size())));
    progress_->setValue(0);
    rememberRunFiles(items);
    // The prefix is read once, when Rename is pressed.
    const std::string prefix = ToBytes(prefix_->text());
    startRun(renameJob_, items, [items, prefix](RunReporter& reporter) { RenameWithPrefix(items, prefix, reporter); });
}

void RegisterSortWindow() {
    // Registers a factory under the sort title that builds the window with the given owner.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Sort),
                                   [](QWidget* owner) { return new SortWindow(owner); });
}

/*
 * Builds the Filter window. The constructor puts a progress label and six tab pages into the
 * inherited task area, then buildPreviewColumn moves the whole inherited layout into a main column
 * and sets a hidden preview column beside it. The codon page is kept by pointer and tab index, so
 * a tab change or a new preview can refresh its output boxes. The window also copies the preview,
 * opens the help window, gives the current list path and shows progress for the pages' runs.
 */
#include "batch/filter/FilterWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "batch/filter/CodonPageWidget.h"
#include "batch/filter/FilterHelpWindow.h"
#include "batch/filter/GapPageWidget.h"
#include "batch/filter/IdListPageWidget.h"
#include "batch/filter/KeywordPageWidget.h"
#include "batch/filter/LengthPageWidget.h"
#include "batch/filter/SimilarityPageWidget.h"
#include "ui/LineNumberGutter.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/ListedFile.h"

namespace {
// Must match the codon page's place in the pages table below, where it is the third entry.
constexpr int kCodonPage = 2;
constexpr int kPreviewColumnWidth = 210;

// The object names the base window gives its scan and clear buttons.
FileListUnits FilterListUnits() {
    FileListUnits units;
    units.scanButton = "按钮_filter_main_scan";
    units.clearButton = "按钮_filter_main_clear";
    return units;
}
}  // namespace

FilterWindow::FilterWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Filter), QSize(kNarrowWidth, 480), FilterListUnits()) {
    move(50, 50);
    // The lookup can come back null, so the radio button is only checked when it is found.
    if (auto* checkAll = Unit<QRadioButton>(this, "单选框1")) checkAll->setChecked(true);

    progressLabel_ = Named(new QLabel(this), "标签进度");
    progressLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    taskArea()->addWidget(progressLabel_);

    pages_ = Named(new QTabWidget(this), "高级选择夹1");
    codonPage_ = new CodonPageWidget(*this);
    // The order of this table sets the tab indexes; kCodonPage depends on it.
    const struct {
        QWidget* page;
        const char* caption;
        const char* tip;
    } pages[] = {
        {new IdListPageWidget(*this), "Based on ID", "Sequence extraction & filtration based on query ID list"},
        {new KeywordPageWidget(*this), "Based on keywords", "Extraction based on keywords"},
        {codonPage_, "Based on Codon", "Extraction for codon alignments: 1st, 2nd, 3rd position alignments"},
        {new GapPageWidget(*this), "Based on GAP", "Filtration manipulation for gap regions in alignments"},
        {new LengthPageWidget(*this), "Based on length", "Length filtration for fasta files"},
        {new SimilarityPageWidget(*this), "Based on similarity",
         "Get the highest similarity sequence according to a reference sequence"},
    };
    for (const auto& page : pages) {
        const int index = pages_->addTab(page.page, QString::fromUtf8(page.caption));
        pages_->setTabToolTip(index, QString::fromUtf8(page.tip));
    }
    pages_->setCurrentIndex(0);
    taskArea()->addWidget(pages_, 1);
    // Connected after the tabs are added, so the currentChanged signals sent while they are built
    // never reach pageChanged.
    connect(pages_, &QTabWidget::currentChanged, this, &FilterWindow::pageChanged);

    // Must run last: it moves the layout that everything above was added to.
    buildPreviewColumn();
}

void FilterWindow::buildPreviewColumn() {
    // The list, the pages and the status bar move into a column of their own, so the preview column
    // can stand beside all of them.
    auto* mainColumn = new QWidget(this);
    // setLayout takes the layout away from this window, which leaves the window free to take the
    // row layout below.
    mainColumn->setLayout(layout());

    previewColumn_ = new QWidget(this);
    previewColumn_->setFixedWidth(kPreviewColumnWidth);
    auto* column = new QVBoxLayout(previewColumn_);
    column->addWidget(Named(new QLabel(QStringLiteral("ID list preview"), previewColumn_), "标签5"));
    preview_ = Named(new QPlainTextEdit(previewColumn_), "编辑框filter_id_preview");
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(preview_, 1);
    auto* buttons = new QHBoxLayout;
    showButton_ = Named(new QPushButton(QStringLiteral("Show"), previewColumn_), "按钮sort_showID");
    showButton_->setEnabled(false);
    auto* copy = Named(new QPushButton(QStringLiteral("Copy"), previewColumn_), "按钮4");
    buttons->addWidget(showButton_);
    buttons->addWidget(copy);
    column->addLayout(buttons);
    AttachLineNumbers(preview_);
    // Out of sight until the first preview widens the window.
    previewColumn_->hide();

    // Zero margins and spacing, so the main column keeps its place and the preview column adds
    // only its own width.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(mainColumn, 1);
    row->addWidget(previewColumn_);

    // The base window is handed the preview box and Show button it fills and enables.
    setPreviewUnits(preview_, showButton_);
    connect(copy, &QPushButton::clicked, this, &FilterWindow::copyIdPreview);
}

void FilterWindow::previewShown() {
    previewColumn_->show();
    // Widens only a narrower window, so a window the user made wider keeps its width.
    if (width() < kWideWidth) resize(kWideWidth, height());
    // The codon page's boxes follow the newly previewed file only while that page is shown.
    if (pages_->currentIndex() == kCodonPage) codonPage_->showOutputsOf(currentPath());
}

void FilterWindow::pageChanged(int index) {
    // Only the codon page reacts to becoming the shown page.
    if (index == kCodonPage) codonPage_->pageShown();
}

void FilterWindow::copyIdPreview() {
    const QString text = preview_->toPlainText();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text);
    // The clipboard is read back, so the status reports whether the text actually arrived.
    setStatus(clipboard->text() == text ? QStringLiteral("Info: Copy successfully!")
                                        : QStringLiteral("Info: Copy failed!"));
}

void FilterWindow::openHelp() {
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::HelpFilter), nullptr, Modality::Modal);
}

// Empty when the list has no current item.
std::string FilterWindow::currentPath() const {
    const QListWidgetItem* item = fileList()->currentItem();
    return item ? ListedPath(item) : std::string();
}

// The help window is registered with the Filter window, so it can be opened from there.
void RegisterFilterWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Filter),
                                   [](QWidget* owner) { return new FilterWindow(owner); });
    RegisterFilterHelpWindow();
}

// For 3 of 10 files done, the label reads "3/10" and the bar has range 0 to 10 at value 3.
void FilterWindow::showProgress(std::int64_t done, std::int64_t total, QProgressBar* bar) {
    progressLabel_->setText(QStringLiteral("%1/%2").arg(done).arg(total));
    if (!bar) return;
    bar->setRange(0, static_cast<int>(total));
    bar->setValue(static_cast<int>(done));
}

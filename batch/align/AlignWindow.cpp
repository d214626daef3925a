/*
 * Builds the Align window's four tab pages. Each page has its own log, Run button and background
 * task from addTask. Each Run button is wired to a slot that reads the page's controls into an
 * options value and hands it to startRun. The worker lambdas capture those options by value, so a
 * started run does not read the widgets again. Once every page exists, initAlignWindow picks the
 * opening page from g_AlignMode, clears and lists an editor hand-off file, and gives unset combo
 * boxes their presets.
 */
#include "batch/align/AlignWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "batch/align/AlignHandoff.h"
#include "batch/align/AlignerRun.h"
#include "batch/align/FormatRun.h"
#include "batch/align/IdentityRun.h"
#include "batch/align/TrimmingRun.h"
#include "model/basics/NumberText.h"
#include "ui/ProgramValues.h"
#include "ui/TabColumns.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// Every page's Run button has the same caption, so only the unit name given through Named tells
// them apart.
QPushButton* RunButton(QWidget* parent, const char* unitName) {
    return Named(new QPushButton(QStringLiteral("Run"), parent), unitName);
}

// Read-only log shared by the aligner, trimming and identity pages. The identity page uses it as a
// table that runs append to.
QPlainTextEdit* LogBox(QWidget* parent, const char* unitName) {
    auto* log = Named(new QPlainTextEdit(parent), unitName);
    log->setReadOnly(true);
    // Long lines (a gene file's name, then "Done!") wrap, also inside a name, rather than run off the box.
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return log;
}

// The box starts with no selection, index -1. initAlignWindow tests for that to tell a box still
// without a choice from one already set.
QComboBox* ChoiceBox(QWidget* parent, const char* unitName, const QStringList& items) {
    auto* box = Named(new QComboBox(parent), unitName);
    box->addItems(items);
    box->setCurrentIndex(-1);  // presets are made by the window's set-up
    return box;
}

}  // namespace

AlignWindow::AlignWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Align), QSize(800, 480)) {
    // pages_ is made before the page builders run. Each builder parents its page to the window,
    // and addTab then moves the page into the tab widget.
    pages_ = Named(new QTabWidget(this), "选择夹1");
    struct PageInfo {
        QWidget* page;
        const char* caption;
        const char* description;
    };
    // The order here fixes the tab indices that initAlignWindow maps g_AlignMode onto: 0
    // Alignment, 1 Trimming, 2 Identity, 3 Formats.
    const PageInfo pageInfo[] = {
        {buildAlignerPage(), "Alignment", "Construct alignments for selected files"},
        {buildTrimmingPage(), "Alignment Trimming", "Sliding-Window Trimming low-quality aligned regions"},
        {buildIdentityPage(), "Alignment Identity", "Pairwise and mean similarities among aligned sequences"},
        {buildFormatsPage(), "Alignment Formats", "Alignment format conversions"},
    };
    for (const PageInfo& info : pageInfo) {
        const int index = pages_->addTab(info.page, QString::fromUtf8(info.caption));
        // The tooltip repeats the page's description on its tab.
        pages_->setTabToolTip(index, QString::fromUtf8(info.description));
    }
    taskArea()->addWidget(pages_);
    // No page here makes a button named 单选框1. If one exists anywhere among the window's children
    // it is checked; otherwise nothing happens.
    if (auto* checkAll = findChild<QRadioButton*>(QStringLiteral("单选框1"))) checkAll->setChecked(true);
    // Must come after every page is built, since it touches pages_, the identity table and the
    // trimming combo boxes.
    initAlignWindow();
}

QWidget* AlignWindow::buildAlignerPage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* group = Named(new QGroupBox(QStringLiteral("Aligner choice:"), page), "分组框5");
    auto* groupLayout = new QVBoxLayout(group);
    muscleRadio_ = Named(new QRadioButton(QStringLiteral("Muscle (fast)"), group), "单选框align_muscle");
    mafftRadio_ = Named(new QRadioButton(QStringLiteral("Mafft"), group), "单选框align_mafft");
    prankDnaRadio_ = Named(new QRadioButton(QStringLiteral("Prank-DNA"), group), "单选框align_prank_dna");
    prankProteinRadio_ = Named(new QRadioButton(QStringLiteral("Prank-Protein"), group), "单选框align_prank_aa");
    prankCodonRadio_ = Named(new QRadioButton(QStringLiteral("Prank-Codon"), group), "单选框align_prank_codon");
    alignerRadios_ = {muscleRadio_, mafftRadio_, prankDnaRadio_, prankProteinRadio_, prankCodonRadio_};
    // All five buttons share the group box as parent, so they are mutually exclusive.
    // HighlightGroup runs again on each click so the highlight follows the checked button.
    for (QAbstractButton* radio : alignerRadios_) {
        groupLayout->addWidget(radio);
        connect(radio, &QAbstractButton::clicked, this, [this] { HighlightGroup(alignerRadios_); });
    }
    // Muscle is the preset, and the group is highlighted once so the preset shows before any
    // click.
    muscleRadio_->setChecked(true);
    HighlightGroup(alignerRadios_);
    layout->addWidget(group);
    alignerLog_ = LogBox(page, "编辑框AlignProcess");
    layout->addWidget(alignerLog_, 1);
    alignerRun_ = RunButton(page, "按钮_align_run1");
    layout->addWidget(alignerRun_, 0, Qt::AlignBottom);
    // alignerJob_ is the handle runAligners checks with isRunning and passes to startRun and
    // refuseRun.
    alignerJob_ = addTask(
        {.runButton = alignerRun_,
         .log = alignerLog_,
         .ending = RunEnding{.message = QStringLiteral("Alignment completed!"), .terms = {.what = "Alignment"}}});
    connect(alignerRun_, &QPushButton::clicked, this, &AlignWindow::runAligners);
    return page;
}

QWidget* AlignWindow::buildTrimmingPage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    // Both window choices offer the same multiples of three, 9 to 30. trimAlignments reads the
    // chosen text back as an integer.
    const QStringList sizes = {"9", "12", "15", "18", "21", "24", "27", "30"};
    auto addRow = [&](const char* labelUnit, const char* caption, QWidget* field) {
        form->addRow(Named(new QLabel(QString::fromUtf8(caption), page), labelUnit), field);
    };
    windowSize_ = ChoiceBox(page, "组合框1", sizes);
    addRow("标签2", "Sliding window size for non-gap regions (bp):", windowSize_);
    gapWindowSize_ = ChoiceBox(page, "组合框2", sizes);
    addRow("标签3", "Sliding window size for gap-near regions(bp):", gapWindowSize_);
    outputFormat_ = ChoiceBox(page, "组合框3", {"Fasta", "PAML"});
    addRow("标签4", "Output format:", outputFormat_);
    keepBoth_ = ChoiceBox(page, "组合框4", {"Yes", "No"});
    addRow("标签7", "Output both high- and low-quality regions:", keepBoth_);
    // The repeat count stays free text here; trimAlignments passes it on unparsed as repeatsText.
    repeats_ = Named(new QLineEdit(QStringLiteral("1000"), page), "编辑框2");
    addRow("标签6", "No. of repeats for sampling to estimate cutoff:", repeats_);
    auto* modes = new QHBoxLayout;
    codonMode_ = Named(new QRadioButton(QStringLiteral("Codon"), page), "单选框Codon");
    // siteMode_ is never read: trimAlignments picks Site whenever codonMode_ is unchecked. Both
    // buttons have the page as parent, so checking one clears the other.
    siteMode_ = Named(new QRadioButton(QStringLiteral("DNA (Beta)"), page), "单选框DNA");
    codonMode_->setChecked(true);
    modes->addWidget(codonMode_);
    modes->addWidget(siteMode_);
    // The mode buttons take a full form row with no label.
    form->addRow(modes);
    layout->addLayout(form);
    trimmingLog_ = LogBox(page, "编辑框AlignmentTrim");
    layout->addWidget(trimmingLog_, 1);
    trimmingRun_ = RunButton(page, "按钮_trim_run");
    layout->addWidget(trimmingRun_, 0, Qt::AlignBottom);
    // Unlike the aligner task, this ending also sets a status text.
    trimmingJob_ = addTask({.runButton = trimmingRun_,
                            .log = trimmingLog_,
                            .ending = RunEnding{.message = QStringLiteral("Alignment trimming completed!"),
                                                .status = QStringLiteral("Info: Alignment trimming completed!"),
                                                .terms = {.what = "Alignment trimming"}}});
    connect(trimmingRun_, &QPushButton::clicked, this, &AlignWindow::trimAlignments);
    return page;
}

// The identity page has only a table and a Run button, with no options.
QWidget* AlignWindow::buildIdentityPage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    identityTable_ = LogBox(page, "编辑框AlignmentIdentity");
    KeepTabColumnsApart(identityTable_);  // file names of any length
    layout->addWidget(identityTable_, 1);
    identityRun_ = RunButton(page, "按钮_align_run2");
    layout->addWidget(identityRun_, 0, Qt::AlignBottom);
    // No message box: the status says it.
    identityJob_ = addTask({.log = identityTable_, .ending = RunEnding{.terms = {.what = "Identity estimate"}}});
    connect(identityRun_, &QPushButton::clicked, this, &AlignWindow::estimateIdentity);
    return page;
}

// Each format has a check box, and all four start ticked and highlighted.
QWidget* AlignWindow::buildFormatsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* group = Named(new QGroupBox(QStringLiteral("Change format to:"), page), "分组框6");
    auto* groupLayout = new QVBoxLayout(group);
    // This order must match the formats array in convertFormats, which maps box i to formats[i].
    // Reordering or adding a box here needs the same change there.
    const std::pair<const char*, const char*> boxes[] = {
        {"选择框phylipi", "Phylipi"}, {"选择框phylips", "Phylips"}, {"选择框paml", "PAML"}, {"选择框nexus", "Nexus"}};
    for (const auto& [unit, caption] : boxes) {
        auto* box = Named(new QCheckBox(QString::fromUtf8(caption), group), unit);
        box->setChecked(true);
        HighlightCheckedOption(box);
        // The lambda captures its own box, so each click re-highlights only the box that changed.
        connect(box, &QCheckBox::clicked, this, [box] { HighlightCheckedOption(box); });
        groupLayout->addWidget(box);
        formatBoxes_.append(box);
    }
    layout->addWidget(group);
    // This page logs into a list widget, given to addTask as logItems rather than log.
    formatLog_ = Named(new QListWidget(page), "列表框_form_process");
    layout->addWidget(formatLog_, 1);
    formatRun_ = RunButton(page, "按钮_form_run");
    layout->addWidget(formatRun_, 0, Qt::AlignBottom);
    formatJob_ = addTask({.runButton = formatRun_,
                          .logItems = formatLog_,
                          .ending = RunEnding{.message = QStringLiteral("Format conversion completed!"),
                                              .terms = {.what = "Format conversion"}}});
    connect(formatRun_, &QPushButton::clicked, this, &AlignWindow::convertFormats);
    return page;
}

void AlignWindow::initAlignWindow() {
    // Same size as the one given to the BatchToolWindow base.
    resize(800, 480);
    // Any g_AlignMode below 9 means the editor handed a text: 1 opens Alignment, 2 Identity, 3
    // Trimming, and any other value Formats. Above 9, 10 opens Alignment, 11 Trimming, 12 Identity
    // and others Formats. Exactly 9 leaves the first tab current and lists no hand-off file.
    if (g_AlignMode < 9) {
        // A text handed by the editor has a fixed name in the work folder: outputs of an earlier
        // hand-off belong to another text, so they go before this one can be taken for aligned.
        RemoveStaleHandoffOutputs(g_AlignHandoffFile, g_TempFolder);
        // Listed only after the stale outputs are gone, so no page sees an old result for the new
        // text.
        insertHandedFile(g_AlignHandoffFile);
        setStatus(QStringLiteral("File: ") + FromBytes(g_AlignHandoffFile));
        pages_->setCurrentIndex(g_AlignMode == 1 ? 0 : g_AlignMode == 2 ? 2 : g_AlignMode == 3 ? 1 : 3);
    } else if (g_AlignMode > 9) {
        pages_->setCurrentIndex(g_AlignMode == 10 ? 0 : g_AlignMode == 11 ? 1 : g_AlignMode == 12 ? 2 : 3);
    }
    // The header goes only into an empty table, so rows already in it are kept.
    if (identityTable_->document()->isEmpty()) identityTable_->setPlainText(FromProgramText(IdentityTableHeader));
    // A box still at -1 gets its preset: 21 for both windows, Fasta and Yes. A box that already
    // has a choice keeps it.
    if (windowSize_->currentIndex() < 0) windowSize_->setCurrentText(QStringLiteral("21"));
    if (gapWindowSize_->currentIndex() < 0) gapWindowSize_->setCurrentText(QStringLiteral("21"));
    if (outputFormat_->currentIndex() < 0) outputFormat_->setCurrentText(QStringLiteral("Fasta"));
    if (keepBoth_->currentIndex() < 0) keepBoth_->setCurrentText(QStringLiteral("Yes"));
}

void AlignWindow::runAligners() {
    // A click while this page's run is going is ignored.
    if (alignerJob_->isRunning()) return;
    AlignFilesOptions options;
    // Any of the three Prank buttons falls through to Aligner::Prank; they differ only in
    // prankMode.
    options.aligner = muscleRadio_->isChecked()  ? Aligner::Muscle
                      : mafftRadio_->isChecked() ? Aligner::Mafft
                                                 : Aligner::Prank;
    // prankMode is set whichever aligner is chosen; with Muscle or Mafft checked it ends as Dna.
    options.prankMode = prankProteinRadio_->isChecked() ? PrankMode::Protein
                        : prankCodonRadio_->isChecked() ? PrankMode::Codon
                                                        : PrankMode::Dna;
    // A set optional means the chosen aligner cannot be run. Its text goes to refuseRun and no run
    // starts.
    if (const auto missing = MissingAligner(options.aligner)) {
        refuseRun(alignerJob_, *missing);
        return;
    }
    // Items and work folder are copied into options before the lambda captures options by value,
    // so the run works on this snapshot.
    options.items = tickedItems();
    options.workFolder = g_TempFolder;
    startRun(alignerJob_, options.items, [options](RunReporter& reporter) { AlignFiles(options, reporter); });
}
void AlignWindow::trimAlignments() {
    if (trimmingJob_->isRunning()) return;
    TrimmingRunOptions options;
    options.items = tickedItems();
    options.mode = codonMode_->isChecked() ? TrimmingMode::Codon : TrimmingMode::Site;
    // LeadingInteger reads the number at the front of the text, e.g. "21" gives 21. The box offers
    // only whole numbers from 9 to 30.
    options.windowLength = static_cast<int>(LeadingInteger(ToBytes(windowSize_->currentText())));
    options.gapWindowLength = static_cast<int>(LeadingInteger(ToBytes(gapWindowSize_->currentText())));
    options.format = ToBytes(outputFormat_->currentText());
    // Compared with the exact caption, so only "Yes" keeps both kinds of region.
    options.keepBoth = keepBoth_->currentText() == QStringLiteral("Yes");
    options.repeatsText = ToBytes(repeats_->text());
    trimmingLog_->clear();  // the run writes a fresh header
    startRun(trimmingJob_, options.items, [options](RunReporter& reporter) { TrimAlignments(options, reporter); });
}
void AlignWindow::estimateIdentity() {
    // The table is not emptied: each run appends its rows under the earlier ones.
    const BatchItems items = tickedItems();
    // The items are captured by value; they are the only input this run takes.
    startRun(identityJob_, items, [items](RunReporter& reporter) { EstimateAlignmentIdentity(items, reporter); });
}
void AlignWindow::convertFormats() {
    if (formatJob_->isRunning()) return;
    // Format conversion is refused unless Prank is available, with the same refuseRun path as the
    // aligner page.
    if (const auto missing = MissingAligner(Aligner::Prank)) {
        refuseRun(formatJob_, *missing);
        return;
    }
    FormatRunOptions options;
    // Only paths are kept. startRun gets an empty item list and the path count as its last
    // argument instead, e.g. 3 for three ticked files.
    for (const BatchItem& item : tickedItems()) options.paths.push_back(item.path);
    const PrankFormat formats[] = {PrankFormat::PhylipInterleaved, PrankFormat::PhylipSequential, PrankFormat::Paml,
                                   PrankFormat::Nexus};
    // Box i maps to formats[i]. An unticked box drops its format, and with none ticked formats
    // stays empty.
    for (int i = 0; i < formatBoxes_.size(); ++i)
        if (formatBoxes_[i]->isChecked()) options.formats.push_back(formats[i]);
    options.workFolder = g_TempFolder;
    startRun(
        formatJob_, {}, [options](RunReporter& reporter) { ConvertAlignmentFormats(options, reporter); },
        options.paths.size());
}

// The factory builds a new AlignWindow for the given owner each time the registry is asked for the
// Align title.
void RegisterAlignWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Align),
                                   [](QWidget* owner) { return new AlignWindow(owner); });
}

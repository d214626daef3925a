/*
 * Builds the codeml window and runs codeml batches from it. The window has a tree editor, a log,
 * an output path and a scrolling form of nineteen codeml settings beside the inherited ticked file
 * list. It runs RunCodemlBatch on a background job over the ticked alignments. The constructor has
 * buildOptions create every setting unit, then fills the model and Mgene lists for codons, so
 * those pointers must exist before fillCodonModelLists runs. Picking a sequence type swaps those
 * two lists and enables or disables the units that type uses. settings() reads the units back, and
 * run() packs them with the tree, items and output path, checks them with CodemlRefusal and hands
 * a copy to the worker.
 */
#include "analysis/codeml/CodemlWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <filesystem>

#include "model/basics/NumberText.h"
#include "model/files/FileHelpers.h"
#include "ui/DialogService.h"
#include "ui/FileDialogs.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {

// Shown as comment lines in the tree box, with \r\n breaks, passed through FromProgramText both at
// start and by resetTreeNotes.
const char* const kTreeNotes =
    "# For example: This tree defines the human as the foreground branch along which positive selection will be "
    "identified.\r\n"
    "# Please note the species name in the tree MUST be same as that in above alignments.\r\n"
    "# Detail description can be found in the PAML manual.";

// Button names, caption and dialog filter for the inherited file list; fields left unset keep
// FileListUnits' own values.
FileListUnits CodemlListUnits() {
    FileListUnits units;
    units.scanButton = "按钮paml_scan";
    units.clearButton = "按钮paml_clear";
    units.captionText = "Fasta alignments (better trimmed to redude false positive):";
    units.dialogFilter = "Fasta (*.fa*);;All Files (*)";  // all files besides FASTA ones
    return units;
}

// A selected of -1 leaves the box with no current item, which is how the model and Mgene boxes
// start until a fill method gives them items.
QComboBox* ChoiceBox(QWidget* parent, const char* unitName, const QStringList& items, int selected) {
    auto* box = Named(new QComboBox(parent), unitName);
    box->addItems(items);
    box->setCurrentIndex(selected);
    return box;
}

// A list option stands for the whole number that leads its chosen item ("-3:linear c" -> -3).
int ChosenNumber(const QComboBox* box) { return static_cast<int>(LeadingInteger(ToBytes(box->currentText()))); }

std::string Typed(const QLineEdit* box) { return ToBytes(box->text()); }

// Replaces every item and selects selected, so a change of sequence type drops the old choice
// instead of keeping its index.
void Refill(QComboBox* box, const QStringList& items, int selected) {
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(selected);
}

}  // namespace

CodemlWindow::CodemlWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::Codeml), QSize(840, 600), CodemlListUnits()) {
    // This window has no tick-all or invert control.
    for (const char* name : {"单选框1", "单选框2"})
        if (auto* radio = findChild<QRadioButton*>(QString::fromUtf8(name))) radio->hide();

    // The left column (tree, log, output) takes 3 parts of the width, the settings column 2.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Phylogenetic tree (use '#1' to define foreground branches):"), this));
    tree_ = Named(new QPlainTextEdit(this), "编辑框tree");
    // Notes, a blank line, then an example tree marking human with #1 as the foreground branch.
    tree_->setPlainText(FromProgramText(std::string(kTreeNotes) + "\r\n\r\n((human #1,chimp),macaca);\r\n"));
    left->addWidget(tree_, 1);
    auto* treeButtons = new QHBoxLayout;
    auto* loadTree = Named(new QPushButton(tr("Load tree..."), this), "按钮paml_scan2");
    auto* resetTree = Named(new QPushButton(tr("Notes only"), this), "按钮paml_clear2");
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_Comp_Run");
    treeButtons->addWidget(loadTree);
    treeButtons->addWidget(resetTree);
    treeButtons->addStretch(1);
    treeButtons->addWidget(runButton_);
    left->addLayout(treeButtons);
    log_ = Named(new QPlainTextEdit(this), "编辑框log");
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setPlainText(QStringLiteral("Running Process:\n"));
    left->addWidget(log_, 1);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(new QLabel(QStringLiteral("Output file:"), this));
    output_ = Named(new QLineEdit(this), "编辑框paml_out");
    // Default output name: the temporary folder, the current timestamp and .paml.out.
    output_->setText(FromBytes(g_TempFolder + TimestampText() + ".paml.out"));
    outputRow->addWidget(output_, 1);
    auto* view = Named(new QPushButton(tr("View"), this), "按钮paml_view");
    outputRow->addWidget(view);
    left->addLayout(outputRow);
    columns->addLayout(left, 3);
    // Nineteen settings stand taller than a laptop's screen leaves for the window: they scroll there.
    auto* options = new QScrollArea(this);
    // buildOptions must run before fillCodonModelLists at the end of the constructor, since it
    // creates the units that method fills.
    options->setWidget(buildOptions());
    options->setWidgetResizable(true);
    options->setFrameShape(QFrame::NoFrame);
    options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Preferred form width plus one scroll bar's thickness, so a vertical bar never squeezes a
    // form that cannot scroll sideways.
    options->setMinimumWidth(options->widget()->sizeHint().width() +
                             options->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, options));
    columns->addWidget(options, 2);
    taskArea()->addLayout(columns);

    connect(loadTree, &QPushButton::clicked, this, &CodemlWindow::loadTreeFile);
    connect(resetTree, &QPushButton::clicked, this, &CodemlWindow::resetTreeNotes);
    connect(view, &QPushButton::clicked, this, &CodemlWindow::viewOutput);
    connect(runButton_, &QPushButton::clicked, this, &CodemlWindow::run);
    // run() checks this job to refuse a second start while one is running.
    job_ = addTask({.runButton = runButton_, .log = log_});
    // Model and Mgene are empty until here; the codon lists match seqtype's first item, chosen by
    // default.
    fillCodonModelLists();
}

// Creates the nineteen setting units in one group box as rows labelled with their key and " =",
// and wires the sequence type choice to swap lists; the scroll area takes the returned group.
QWidget* CodemlWindow::buildOptions() {
    auto* group = Named(new QGroupBox(QStringLiteral("Parameter settings:"), this), "分组框1");
    auto* form = new QFormLayout(group);
    auto add = [&](const char* key, QWidget* unit) {
        form->addRow(QString::fromUtf8(key) + QStringLiteral(" ="), unit);
    };
    seqtype_ = ChoiceBox(group, "组合框seqtype", {"1.codon", "2.amino acid", "3.codons-->AAs"}, 0);
    codonFreq_ = ChoiceBox(group, "组合框CodonFreq", {"0:1/61 each", "1:F1X4", "2:F3X4", "3:codon table"}, 2);
    clock_ = ChoiceBox(group, "组合框clock", {"0:no clock", "1:clock", "2:local clock", "3:CombinedAnalysis"}, 0);
    aaDist_ = ChoiceBox(
        group, "组合框aaDist",
        {"0:equal", "1:geometric G1974", "2:geometric Miyata", "3:geometric c (composition)", "4:geometric p(polarity)",
         "5:geometric v(volume)", "6:geometric a(aromaticity)", "-1:linear G1974", "-2:linear Miyata",
         "-3:linear c (composition)", "-4:linear p(polarity)", "-5:linear v(volume)", "-6:linear a(aromaticity)"},
        0);
    model_ = ChoiceBox(group, "组合框model", {}, -1);
    nsSites_ = Named(new QListWidget(group), "选择列表框NSite");
    for (const char* item :
         {"0:one w", "1:neutral", "2:selection", "3:discrete", "4:freqs", "5:gamma", "6:2gamma", "7:beta", "8:beta&w",
          "9:beta&gamma", "10:beta&gamma+1", "11:beta&normal>1", "12:0&2normal>1", "13:3normal>0"}) {
        // The item joins the list as it is made, so count() already includes it: only the third
        // item, 2:selection, sees 3 and starts checked.
        auto* row = new QListWidgetItem(QString::fromUtf8(item), nsSites_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(nsSites_->count() == 3 ? Qt::Checked : Qt::Unchecked);
    }
    // Fourteen rows scroll inside the list instead of lengthening the form.
    nsSites_->setMaximumHeight(90);
    icode_ = ChoiceBox(
        group, "组合框icode",
        {"0:universal code", "1:mammalian mt", "2:yeast mt.", "3:mold mt.", "4: invertebrate mt.", "5: ciliate nuclear",
         "6: echinoderm mt.", "7: euplotid mt.", "8: alternative yeast nu.", "9: ascidian mt.", "10: blepharisma nu."},
        0);
    mgene_ = ChoiceBox(group, "组合框Mgene", {}, -1);
    fixKappa_ = ChoiceBox(group, "组合框fix_kappa", {"0: kappa to be estimated", "1: kappa fixed"}, 0);
    kappa_ = Named(new QLineEdit(QStringLiteral("2"), group), "编辑框kappa");
    fixAlpha_ = ChoiceBox(group, "组合框fix_alpha", {"0: estimate gamma shape parameter", "1: fix it at alpha"}, 1);
    alpha_ = Named(new QLineEdit(QStringLiteral("0"), group), "编辑框alpha");
    malpha_ = Named(new QLineEdit(QStringLiteral("0"), group), "编辑框Malpha");
    ncatG_ = Named(new QLineEdit(QStringLiteral("8"), group), "编辑框ncatG");
    getSE_ = ChoiceBox(group, "组合框getSE", {"0: don't want them", "1: want S.E.s of estimates"}, 0);
    ancestor_ = ChoiceBox(group, "组合框ancestor", {"0: rate (alpha>0)", "1: ancestral states"}, 1);
    smallDiff_ = Named(new QLineEdit(QStringLiteral(".5e-6"), group), "编辑框smalldiff");
    cleandata_ = ChoiceBox(group, "组合框cleandata", {"0: no", "1: yes"}, 1);
    method_ = ChoiceBox(group, "组合框method", {"0: simultaneous", "1: one branch a time"}, 0);

    add("* seqtype", seqtype_);
    add("CodonFreq", codonFreq_);
    add("clock", clock_);
    add("aaDist", aaDist_);
    add("* model", model_);
    add("* NSsites", nsSites_);
    add("icode", icode_);
    add("Mgene", mgene_);
    add("fix_kappa", fixKappa_);
    add("kappa", kappa_);
    add("fix_alpha", fixAlpha_);
    add("alpha", alpha_);
    add("Malpha", malpha_);
    add("ncatG", ncatG_);
    add("getSE", getSE_);
    add("RateAncestor", ancestor_);
    add("Small_Diff", smallDiff_);
    add("cleandata", cleandata_);
    add("method", method_);

    // activated fires only on a user pick, even of the item already shown; item 0 gives the codon
    // lists, items 1 and 2 both give the amino acid lists.
    connect(seqtype_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            fillCodonModelLists();
        else
            fillAaModelLists();
    });
    return group;
}

// Sets the codon choices, with model at 2 and Mgene at 0, disables aaDist and enables eight
// codon-only units; fillAaModelLists puts the same eight units in the opposite state.
void CodemlWindow::fillCodonModelLists() {
    Refill(model_, {"0:one", "1:b", "2:2 or more dN/dS ratios"}, 2);
    Refill(mgene_, {"0:rates", "1:separate", "2:diff pi", "3:diff kapa", "4:all diff"}, 0);
    aaDist_->setEnabled(false);
    for (QWidget* unit :
         std::initializer_list<QWidget*>{fixAlpha_, fixKappa_, codonFreq_, icode_, alpha_, kappa_, malpha_, nsSites_})
        unit->setEnabled(true);
}

// The model items skip 4 and 5, so settings() must take the text's leading number, not the index:
// FromCodon sits at index 4 but reports 6.
void CodemlWindow::fillAaModelLists() {
    Refill(model_,
           {"0:poisson", "1:proportional", "2:Empirical", "3:Empirical+F", "6:FromCodon", "7:AAClasses", "8:REVaa_0",
            "9:REVaa(nr=189)"},
           0);
    Refill(mgene_, {"0:rates", "1:separate"}, 0);
    aaDist_->setEnabled(true);
    for (QWidget* unit :
         std::initializer_list<QWidget*>{fixAlpha_, fixKappa_, codonFreq_, icode_, alpha_, kappa_, malpha_, nsSites_})
        unit->setEnabled(false);
}

// Each list box gives its chosen item's leading number and each line edit its text as typed,
// enabled or not. NSsites joins the leading numbers of the checked rows with commas: rows 0 and 2
// checked give "0,2", none checked gives an empty string.
CodemlSettings CodemlWindow::settings() const {
    CodemlSettings s;
    s.seqtype = ChosenNumber(seqtype_);
    s.codonFreq = ChosenNumber(codonFreq_);
    s.clock = ChosenNumber(clock_);
    s.aaDist = ChosenNumber(aaDist_);
    s.model = ChosenNumber(model_);
    s.nsSites.clear();
    for (int row = 0; row < nsSites_->count(); ++row) {
        if (nsSites_->item(row)->checkState() != Qt::Checked) continue;
        if (!s.nsSites.empty()) s.nsSites += ",";
        s.nsSites += std::to_string(LeadingInteger(ToBytes(nsSites_->item(row)->text())));
    }
    s.icode = ChosenNumber(icode_);
    s.mgene = ChosenNumber(mgene_);
    s.fixKappa = ChosenNumber(fixKappa_);
    s.kappa = Typed(kappa_);
    s.fixAlpha = ChosenNumber(fixAlpha_);
    s.alpha = Typed(alpha_);
    s.malpha = Typed(malpha_);
    s.ncatG = Typed(ncatG_);
    s.getSE = ChosenNumber(getSE_);
    s.rateAncestor = ChosenNumber(ancestor_);
    s.smallDiff = Typed(smallDiff_);
    s.cleandata = ChosenNumber(cleandata_);
    s.method = ChosenNumber(method_);
    return s;
}

// A cancelled dialog returns an empty name and changes nothing; otherwise treeLoader_ fills the
// tree box and puts any error in the status line.
void CodemlWindow::loadTreeFile() {
    const QString file = AskOpenFile({this, FileKind::Tree, QString(), QStringLiteral("Newick tree (*.tre)")});
    if (file.isEmpty()) return;
    treeLoader_.loadIntoBox(
        tree_, ToBytes(file), [] {}, [this](const QString& error) { setStatus(error); });
}

// Puts back the notes alone, without the example tree.
void CodemlWindow::resetTreeNotes() { tree_->setPlainText(FromProgramText(kTreeNotes)); }

// Opens the trimmed output path. An empty name, a path that is not a regular file, or a failed
// check shows File not found! instead; the error_code overload reports rather than throws.
void CodemlWindow::viewOutput() {
    const QString path = output_->text().trimmed();
    std::error_code error;
    if (path.isEmpty() || !std::filesystem::is_regular_file(ToBytes(path), error)) {
        ShowMessage(this, QStringLiteral("File not found!"), QStringLiteral("Error:"), MessageIcon::Error);
        return;
    }
    openPath(ToBytes(path));
}

// The lambda captures options by value, so edits made during the run do not reach the worker.
// CodemlRefusal stops the start, with refuseRun when the program is missing and a status line
// otherwise.
void CodemlWindow::run() {
    if (job_->isRunning()) return;
    CodemlBatchOptions options;
    options.items = tickedItems();
    options.treeText = ToProgramText(tree_->toPlainText());
    options.tempFolder = g_TempFolder;
    options.outputPath = ToBytes(output_->text().trimmed());
    options.program = CodemlProgram();
    options.settings = settings();
    if (const auto refusal = CodemlRefusal(options)) {
        if (refusal->missingProgram)
            refuseRun(job_, *refusal->missingProgram);
        else
            setStatus(FromBytes(refusal->status));
        return;
    }
    startRun(
        job_, options.items, [options](RunReporter& reporter) { return RunCodemlBatch(options, reporter); },
        [this, outputPath = output_->text().trimmed()](const CodemlBatchResult& result) {
            if (job_->cancelRequested()) return;
            // With no result there is no table to announce: the ending says how many files failed.
            if (result.tableWritten || !result.anyResult)
                endRun(job_,
                       {.message = QStringLiteral("PAML analyses completed!"), .terms = {.what = "PAML analysis"}});
            else
                ShowMessage(this, QStringLiteral("Cannot write the output table ") + outputPath,
                            QStringLiteral("Error:"), MessageIcon::Error);
        });
}

// The registry calls this factory with an owner to make each codeml window.
void RegisterCodemlWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Codeml),
                                   [](QWidget* owner) { return new CodemlWindow(owner); });
}

/*
 * Builds a window with a ticked list of GenBank files and two extraction forms, by species and
 * gene or by accession numbers. Each form has inactive Run buttons, plus a read-only log. Scan
 * goes through addFilesByDialog, which replaces the whole list instead of adding to it.
 */
#include "analysis/genbank/GenBankWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/FileDialogs.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
// No delete button, no drop target and no opening on double-click.
FileListUnits GenBankListUnits() {
    FileListUnits units;
    units.scanButton = "按钮1";
    units.deleteButton = nullptr;
    units.dropTarget = nullptr;
    units.opensOnDoubleClick = false;
    units.captionText = "GenBank files to analyze:";
    units.dialogFilter = "GenBank files (*.gb);;All files (*)";
    return units;
}

// Fasta is item 0 and GenBank item 1; the species form starts on Fasta, the accession form on
// GenBank.
QComboBox* FormatBox(const char* name, int selected, QWidget* parent) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems({"Fasta", "GenBank"});
    box->setCurrentIndex(selected);
    return box;
}

// Extraction is not built: the Run buttons take no action.
QPushButton* InactiveRun(const char* name, QWidget* parent) {
    // Nothing is connected to clicked; only the tooltip tells the user.
    auto* button = Named(new QPushButton(QStringLiteral("=== Run ==="), parent), name);
    button->setToolTip(QStringLiteral("Extraction from GenBank files is not available in this version."));
    return button;
}
}  // namespace

GenBankWindow::GenBankWindow(QWidget* owner)
    : BatchToolWindow(owner, QString::fromUtf8(WindowTitle::GenBank), QSize(800, 480), GenBankListUnits()) {
    // Both list buttons are looked up by name and relabelled after the base class made them.
    Unit<QPushButton>(this, "按钮1")->setText(QStringLiteral("Scan"));
    Unit<QPushButton>(this, "按钮align_clear")->setText(QStringLiteral("Clear"));

    auto* bySpecies = Named(new QGroupBox(QStringLiteral("Extraction based on species/gene:"), this), "分组框1");
    auto* speciesForm = new QFormLayout;
    speciesForm->addRow(QStringLiteral("Genus/Species:"), Named(new QLineEdit(bySpecies), "编辑框2"));
    speciesForm->addRow(QStringLiteral("Gene/Product:"), Named(new QLineEdit(bySpecies), "编辑框3"));
    speciesForm->addRow(QStringLiteral("Output format:"), FormatBox("组合框1", 0, bySpecies));
    auto* individually =
        Named(new QRadioButton(QStringLiteral("save individually for each file"), bySpecies), "单选框5");
    auto* together = Named(new QRadioButton(QStringLiteral("save together"), bySpecies), "单选框6");
    // The two radio buttons share a parent, so they exclude each other; saving individually starts
    // chosen.
    individually->setChecked(true);
    auto* saving = new QHBoxLayout;
    saving->addWidget(individually);
    saving->addWidget(together);
    saving->addStretch(1);
    saving->addWidget(InactiveRun("按钮2", bySpecies));
    auto* speciesLayout = new QVBoxLayout(bySpecies);
    speciesLayout->addLayout(speciesForm);
    speciesLayout->addLayout(saving);

    auto* byAccession = Named(new QGroupBox(QStringLiteral("Extraction based on accession numbers:"), this), "分组框2");
    auto* accessionForm = new QFormLayout;
    accessionForm->addRow(QStringLiteral("Accession numbers:"), Named(new QLineEdit(byAccession), "编辑框1"));
    accessionForm->addRow(QStringLiteral("Output format:"), FormatBox("组合框2", 1, byAccession));
    auto* accessionLayout = new QVBoxLayout(byAccession);
    accessionLayout->addLayout(accessionForm);
    accessionLayout->addWidget(InactiveRun("按钮3", byAccession), 0, Qt::AlignRight);

    auto* forms = new QHBoxLayout;
    forms->addWidget(bySpecies, 1);
    forms->addWidget(byAccession, 1);
    taskArea()->addLayout(forms);
    auto* log = Named(new QPlainTextEdit(QStringLiteral("Running Process:"), this), "编辑框4");
    log->setReadOnly(true);
    taskArea()->addWidget(log, 1);
}

// Scan: the files chosen replace the list, ticked, in the dialog's order; a cancelled dialog keeps it.
void GenBankWindow::addFilesByDialog(QListWidget*) {
    // The units are rebuilt here only to reuse their dialog title and filter.
    const FileListUnits units = GenBankListUnits();
    const QStringList files = AskOpenFiles(
        {this, FileKind::GenBank, QString::fromUtf8(units.dialogTitle), QString::fromUtf8(units.dialogFilter)});
    if (files.isEmpty()) return;
    // The list is cleared only after a non-empty choice, and each chosen file is added ticked.
    clearList();
    for (const QString& file : files) appendFile(file, true);
}

void RegisterGenBankWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::GenBank),
                                   [](QWidget* owner) { return new GenBankWindow(owner); });
}

/*
 * Builds the PrimerDesign window and the Primer3 licence window, and registers both with the
 * WindowRegistry. Template text comes from typing, a drop or a file read through loader_. Every
 * change of that text rewrites the Primer3 settings file from the setting boxes, and written_
 * remembers the boxes used. run() rewrites the file when the boxes differ from written_, checks
 * for primer3_core, and starts DesignPrimers on job_. Each template's result arrives through an
 * ordered sink and is added to the tree. The column widths are kept by cellWidths_, widened per
 * new row and refitted on every viewport resize.
 */
#include "analysis/primer/PrimerDesignWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogKeys.h"
#include "ui/DropTarget.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/RunEnding.h"

namespace {

QLineEdit* SettingBox(QWidget* parent, const char* unitName, const char* text) {
    auto* box = new QLineEdit(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromUtf8(unitName));
    return box;
}

// A box between its caption and its unit, as one form row.
QWidget* Captioned(QWidget* parent, const QString& before, QLineEdit* box, const QString& after) {
    // Zero margins keep the inner row flush with the group box's other rows. The unit label is
    // left out when `after` is empty, as for the GC and TM rows.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(before, row));
    layout->addWidget(box, 1);
    if (!after.isEmpty()) layout->addWidget(new QLabel(after, row));
    return row;
}

QLabel* Link(QWidget* parent, const char* unitName, const QString& caption) {
    // The caption is HTML-escaped so a '<' or '&' shows as written; the "#" target is never
    // followed, because clicks are handled through linkActivated.
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), parent);
    link->setObjectName(QString::fromUtf8(unitName));
    // Lets the link be activated from the keyboard as well as by the mouse.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

QPushButton* Button(QWidget* parent, const char* unitName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(unitName));
    return button;
}

// Lines end in \r\n, like the separators placed before each appended text in the licence window.
const char* kLicenceNotice =
    "Primer3\r\n\r\n"
    "The primers of the PrimerDesign window are designed by primer3_core, the program of the Primer3 "
    "suite. It runs as a separate program and is not part of Corvidane.\r\n\r\n"
    "Primer3 is free software, distributed under the GNU General Public License, version 2 (GPL-2.0), "
    "or (at your option) any later version, without any warranty. Its full licence text and the names "
    "of its authors come with Primer3 itself (on Debian: /usr/share/doc/primer3/copyright).\r\n";

}  // namespace

PrimerDesignWindow::PrimerDesignWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), settingsFile_(Primer3SettingsPath(g_TempFolder)) {
    setWindowTitle(QStringLiteral("Corvidane::PrimerDesign (with Primer3)"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);

    // Templates.
    auto* inputRow = new QHBoxLayout;
    auto* inputColumn = new QVBoxLayout;
    inputColumn->addWidget(new QLabel(QStringLiteral("Please input your template DNA sequence:"), this));
    input_ = new QPlainTextEdit(this);
    input_->setObjectName(QStringLiteral("编辑框PCR_DNA"));
    inputColumn->addWidget(input_, 1);
    inputRow->addLayout(inputColumn, 1);
    auto* inputButtons = new QVBoxLayout;
    auto* load = Button(this, "按钮3", tr("Load file..."));
    auto* clear = Button(this, "按钮align_clear", tr("Clear"));
    inputButtons->addWidget(load);
    inputButtons->addWidget(clear);
    inputButtons->addStretch(1);
    inputRow->addLayout(inputButtons);
    layout->addLayout(inputRow, 2);

    // Settings.
    auto* settingsRow = new QHBoxLayout;
    auto* positions = new QGroupBox(QStringLiteral("Setting: Primer positions and lengths"), this);
    positions->setObjectName(QStringLiteral("分组框1"));
    auto* positionsForm = new QVBoxLayout(positions);
    leftPosition_ = SettingBox(this, "编辑框LF_POS", "100");
    rightPosition_ = SettingBox(this, "编辑框RT_POS", "300");
    primerLength_ = SettingBox(this, "编辑框Primer_LH", "18-23");
    productLength_ = SettingBox(this, "编辑框PCR_LH", "300-500");
    positionsForm->addWidget(
        Captioned(positions, QStringLiteral("Left primer locates at: before "), leftPosition_, "bp"));
    positionsForm->addWidget(
        Captioned(positions, QStringLiteral("Right primer locates at: after "), rightPosition_, "bp"));
    positionsForm->addWidget(Captioned(positions, QStringLiteral("with length: "), primerLength_, "bp"));
    positionsForm->addWidget(
        Captioned(positions, QStringLiteral("The final PCR product length: "), productLength_, "bp"));
    settingsRow->addWidget(positions, 1);

    auto* others = new QGroupBox(QStringLiteral("Setting: Primer GC/TM and others"), this);
    others->setObjectName(QStringLiteral("分组框2"));
    auto* othersForm = new QVBoxLayout(others);
    gcRange_ = SettingBox(this, "编辑框PCR_GC", "40-60");
    tmRange_ = SettingBox(this, "编辑框PCR_TM", "50-60");
    pairCount_ = SettingBox(this, "编辑框PCR_NP", "5");
    explain_ = new QCheckBox(QStringLiteral("Primer explain flag"), this);
    explain_->setObjectName(QStringLiteral("选择框1"));
    othersForm->addWidget(Captioned(others, QStringLiteral("GC content of primers: "), gcRange_, {}));
    othersForm->addWidget(Captioned(others, QStringLiteral("TM of primers: "), tmRange_, {}));
    othersForm->addWidget(Captioned(others, QStringLiteral("Primer number return: "), pairCount_, "pairs"));
    othersForm->addWidget(explain_);
    auto* settingsLink = Link(others, "超级链接框1", QStringLiteral("Modify other parameters based on Primer3 manual"));
    auto* licenceLink = Link(others, "超级链接框2", QStringLiteral("Primer3 licence"));
    othersForm->addWidget(settingsLink);
    othersForm->addWidget(licenceLink);
    settingsRow->addWidget(others, 1);
    layout->addLayout(settingsRow);

    // Run and results.
    auto* actions = new QHBoxLayout;
    runButton_ = Button(this, "按钮2", tr("Run"));
    auto* save = Button(this, "按钮1", tr("Save list..."));
    actions->addStretch(1);
    actions->addWidget(runButton_);
    actions->addWidget(save);
    layout->addLayout(actions);
    results_ = new QTreeWidget(this);
    results_->setObjectName(QStringLiteral("超级列表框1"));
    results_->setRootIsDecorated(false);
    results_->setColumnCount(kPrimerListColumns);
    QStringList captions;
    for (const PrimerListColumn& column : kPrimerListColumnsSpec) captions << QString::fromUtf8(column.caption);
    results_->setHeaderLabels(captions);
    // resetColumns sizes cellWidths_ to one zero per column. widenColumnsFor indexes it directly,
    // so this must run before any row arrives.
    resetColumns();
    // Resize events of the viewport reach eventFilter, which calls fitColumns.
    results_->viewport()->installEventFilter(this);  // the columns follow the table's width
    layout->addWidget(results_, 3);

    status_ = new PartStatusBar({0}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    layout->addWidget(status_);

    // Dropped files go to takeDroppedFiles and dropped text to takeDroppedText.
    auto* drop = new DropTarget(
        input_, [this](const QStringList& paths) { takeDroppedFiles(paths); },
        [this](const QString& text) { takeDroppedText(text); });
    drop->setObjectName(QStringLiteral("拖放对象1"));

    // Any change of the templates, however made, rewrites the settings file from the boxes.
    connect(input_, &QPlainTextEdit::textChanged, this, &PrimerDesignWindow::writeSettings);
    connect(load, &QPushButton::clicked, this, &PrimerDesignWindow::loadFile);
    connect(clear, &QPushButton::clicked, this, &PrimerDesignWindow::clearAll);
    connect(runButton_, &QPushButton::clicked, this, &PrimerDesignWindow::run);
    connect(save, &QPushButton::clicked, this, &PrimerDesignWindow::saveList);
    connect(settingsLink, &QLabel::linkActivated, this, &PrimerDesignWindow::editSettings);
    connect(licenceLink, &QLabel::linkActivated, this, &PrimerDesignWindow::showLicence);

    // Status texts from the job go to the status bar. When the job finishes, the Run button is
    // enabled again whatever the outcome.
    job_ = jobs_.add({.status = [this](const std::string& text) { setStatus(FromBytes(text)); },
                      .finished = [this](bool) { runButton_->setEnabled(true); }});
    // A shared_ptr built from nullptr with a deleter still owns a control block. The deleter
    // therefore runs when the last copy goes, and removes the file, ignoring any error.
    settingsFileInUse_ = std::shared_ptr<const void>(nullptr, [path = settingsFile_](const void*) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    });
}

// The status bar has a single part, index 0.
QString PrimerDesignWindow::status() const { return status_->part(0); }

void PrimerDesignWindow::setStatus(const QString& text) { status_->setPart(0, text); }

// Each box is copied as bytes. The result is both written to the file and compared against
// written_.
PrimerSettingsBoxes PrimerDesignWindow::settingsBoxes() const {
    PrimerSettingsBoxes boxes;
    boxes.leftPosition = ToBytes(leftPosition_->text());
    boxes.rightPosition = ToBytes(rightPosition_->text());
    boxes.primerLength = ToBytes(primerLength_->text());
    boxes.tmRange = ToBytes(tmRange_->text());
    boxes.gcRange = ToBytes(gcRange_->text());
    boxes.productLength = ToBytes(productLength_->text());
    boxes.pairCount = ToBytes(pairCount_->text());
    boxes.explain = explain_->isChecked();
    return boxes;
}

// On a failed write, written_ keeps its old value, so the next run finds it unequal to the boxes
// and tries again. A notice from Primer3SettingsNotice replaces the status only when it is
// non-empty.
void PrimerDesignWindow::writeSettings() {
    const PrimerSettingsBoxes boxes = settingsBoxes();
    if (const Outcome written = WritePrimer3Settings(settingsFile_, boxes); !written) {
        setStatus(FromBytes("Error: cannot write " + settingsFile_ + ": " + written.why()));
        return;
    }
    written_ = boxes;
    if (const std::string notice = Primer3SettingsNotice(boxes); !notice.empty()) setStatus(FromBytes(notice));
}

void PrimerDesignWindow::run() {
    if (job_->isRunning()) return;
    // Boxes changed since the templates came in: the run designs with what they show now.
    if (written_ != settingsBoxes()) writeSettings();
    // Checked before the list is cleared, so a missing primer3_core leaves the previous results on
    // screen.
    if (const auto missing = MissingPrimer3()) {
        setStatus(FromBytes("Error: " + *missing));
        return;
    }
    results_->clear();
    resetColumns();
    runButton_->setEnabled(false);
    // A snapshot of the templates, a timestamp, the settings path, the boxes and the temp folder.
    // The worker reads only this copy, not the widgets.
    PrimerRunOptions options{ToProgramText(input_->toPlainText()), TimestampText(), settingsFile_, settingsBoxes(),
                             g_TempFolder};
    // Each template's rows reach the list as soon as they are known, in order with the status texts.
    auto rows = job_->orderedSink<PrimerTemplateResult>([this](PrimerTemplateResult result) { addResult(result); });
    // Each run holds a copy of settingsFileInUse_, so the settings file outlives a closed window
    // until the run ends. If startWithResult returns false, no worker started and the button is
    // enabled here instead.
    if (!job_->startWithResult([options, rows, settingsInUse = settingsFileInUse_](
                                   RunReporter& reporter) { return DesignPrimers(options, reporter, rows); },
                               [this](PrimerRunEnd end) {
                                   runButton_->setEnabled(true);
                                   // Only a run that got as far as primer3_core and was not stopped is completed.
                                   if (end.ran && !job_->cancelRequested())
                                       ShowRunEnding(
                                           this,
                                           {.message = QStringLiteral("Primer design completed!"),
                                            .terms = {.what = "Primer design",
                                                      .noun = "template",
                                                      .details = "the list",
                                                      .nothing = "No template was found; nothing was designed."}},
                                           job_->tally(), end.templates, status_);
                               })) {
        runButton_->setEnabled(true);
        setStatus(WorkerNotStartedStatus());
    }
}

// Each template gives one group row, then one row per pair, then an error row if it has an error.
// For example, two pairs and no error give three rows.
void PrimerDesignWindow::addResult(const PrimerTemplateResult& result) {
    auto addRow = [this](const PrimerListRow& row) {
        auto* item = new QTreeWidgetItem(results_);
        for (int column = 0; column < kPrimerListColumns; ++column)
            item->setText(column, FromBytes(row[static_cast<size_t>(column)]));
        return item;
    };
    // The group and error rows fill only their first cell: let it run across the narrow "Number" column.
    addRow(PrimerGroupRow(result.name))->setFirstColumnSpanned(true);
    for (const PrimerListRow& row : result.pairs) {
        addRow(row);
        widenColumnsFor(row);
    }
    if (!result.error.empty()) {
        PrimerListRow row;
        row[0] = "Error: " + result.error;
        addRow(row)->setFirstColumnSpanned(true);
    }
}

namespace {
constexpr size_t kColumns = kPrimerListColumns;
}  // namespace

// Only the new rows are measured, so a long list costs no more per template than a short one.
void PrimerDesignWindow::widenColumnsFor(const PrimerListRow& row) {
    // The text width plus the focus-frame margin plus one on each side, plus 4 pixels. For
    // example, 100 px of text with a metric of 2 gives 100 + 2·3 + 4 = 110.
    const int margin = results_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, results_) + 1;
    bool wider = false;
    for (size_t column = 0; column < kColumns; ++column) {
        const int needed = results_->fontMetrics().horizontalAdvance(FromBytes(row[column])) + 2 * margin + 4;
        // Widths only grow here; only resetColumns brings them back to zero.
        if (needed <= cellWidths_[column]) continue;
        cellWidths_[column] = needed;
        wider = true;
    }
    // Refitting costs a pass over every column, so it is done only when some column grew.
    if (wider) fitColumns();
}

void PrimerDesignWindow::resetColumns() {
    cellWidths_.assign(kColumns, 0);
    fitColumns();
}

// Every column is as wide as its caption and its widest pair cell (the primer sequences above all), and
// at its usual width where the table has room. Where it has not, the columns give up what they hold
// beyond their contents, so that all of them, the product size last, fit the table; contents wider
// than the table scroll.
void PrimerDesignWindow::fitColumns() {
    // needed is the larger of the widest cell and the header's hint; usual adds the width from
    // kPrimerListColumnsSpec as a floor.
    std::vector<int> needed(kColumns), usual(kColumns);
    int neededTotal = 0, usualTotal = 0;
    for (size_t column = 0; column < kColumns; ++column) {
        needed[column] = std::max(cellWidths_[column], results_->header()->sectionSizeHint(static_cast<int>(column)));
        usual[column] = std::max(needed[column], kPrimerListColumnsSpec[column].width);
        neededTotal += needed[column];
        usualTotal += usual[column];
    }
    // When the usual widths do not fit, each column keeps its needed width plus its share of the
    // spare room. For example, with room 800, neededTotal 600 and usualTotal 1000, a column with
    // usual 150 and needed 100 gets 100 + 50·200/400 = 125. Integer division can leave the sum a
    // few pixels short of room.
    const int room = results_->viewport()->width();
    // While hidden, the usual widths are set regardless of room; the viewport's resize later
    // refits them.
    const bool laidOut = results_->isVisible();
    for (size_t column = 0; column < kColumns; ++column) {
        int width = usual[column];
        if (laidOut && usualTotal > room)
            width = neededTotal >= room
                        ? needed[column]
                        : needed[column] + static_cast<int>(static_cast<long long>(usual[column] - needed[column]) *
                                                            (room - neededTotal) / (usualTotal - neededTotal));
        results_->setColumnWidth(static_cast<int>(column), width);
    }
}

bool PrimerDesignWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == results_->viewport() && event->type() == QEvent::Resize) fitColumns();
    // The base filter's result is returned, so the resize still reaches the viewport.
    return QWidget::eventFilter(watched, event);
}

void PrimerDesignWindow::loadFile() {
    const QString path =
        AskOpenFile({this, FileKind::Fasta, QString(), QStringLiteral("Fasta Files (*.fa*);;All Files (*.*)")});
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    loadTemplates(ToBytes(path));
}

void PrimerDesignWindow::takeDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // Of several dropped files, only the first is loaded.
    loadTemplates(ToBytes(paths.front()));
}

// The loader reads the file on a worker. On success the status names the file; on failure it shows
// the error and the box keeps its text.
void PrimerDesignWindow::loadTemplates(const std::string& path) {
    loader_.loadIntoBox(
        input_, path, [this, path] { setStatus(QStringLiteral("Info: File = ") + FromBytes(path)); },
        [this](const QString& error) { setStatus(error); });
}

void PrimerDesignWindow::takeDroppedText(const QString& text) {
    loader_.cancel();  // the text dropped last is what the box shows
    // setPlainText emits textChanged, so the settings file is rewritten as for any other change.
    input_->setPlainText(text);
}

void PrimerDesignWindow::clearAll() {
    loader_.cancel();
    input_->setPlainText(QString());
    writeSettings();  // even when the box was empty already
    results_->clear();
    resetColumns();
}

// The rows are taken from the tree as shown, group and error rows included, and formatted by
// PrimerListText.
void PrimerDesignWindow::saveList() {
    const QString path = AskSaveFile({this, FileKind::Text, QString(), QStringLiteral("TEXT File (*.txt)")});
    if (path.isEmpty()) return;
    std::vector<PrimerListRow> rows;
    for (int index = 0; index < results_->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* item = results_->topLevelItem(index);
        PrimerListRow row;
        for (int column = 0; column < kPrimerListColumns; ++column)
            row[static_cast<size_t>(column)] = ToBytes(item->text(column));
        rows.push_back(std::move(row));
    }
    TextFileWriter out(ToBytes(path), TextFileWriter::Target::WholeOrNothing);
    out.Write(PrimerListText(rows));
    // The status depends only on what Close reports.
    setStatus(out.Close() ? QStringLiteral("Info: Saved sccessfully.") : QStringLiteral("Info: Error: Saved failed."));
}

// The file is written first if absent, so the editor always finds one. Its path reaches the editor
// through g_EditorPendingFile, and the editor is opened with this window's parent as owner.
void PrimerDesignWindow::editSettings() {
    std::error_code error;
    if (!std::filesystem::exists(settingsFile_, error)) writeSettings();
    g_EditorPendingFile = settingsFile_;
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), parentWidget());
}

void PrimerDesignWindow::showLicence() {
    // Opened modally over this window, under the title it was registered with in
    // RegisterPrimerDesignWindow.
    WindowRegistry::instance().open(QString::fromUtf8(Primer3LicenceTitle), this, Modality::Modal);
}

// The notice comes first. Then each of the three texts under tools/primer3 that reads without
// error and is non-empty is appended after a line break, in the order listed.
Primer3LicenceWindow::Primer3LicenceWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(Primer3LicenceTitle));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("编辑框1"));
    box->setReadOnly(true);
    std::string text = kLicenceNotice;
    for (const char* file :
         {"tools/primer3/COPYING.txt", "tools/primer3/README.txt", "tools/primer3/README.WINXP.txt"}) {
        // Texts that are not there (or cannot be read) are left out: the notice above names the licence.
        const FileText more = ReadTextFile(ProgramPath(file));
        if (more.ok() && !more.text.empty()) text += "\r\n" + more.text;
    }
    box->setPlainText(FromProgramText(text));
    layout->addWidget(box);
    UseDialogKeys(this);
}

// Both factories must be registered before showLicence can open the licence window by its title.
void RegisterPrimerDesignWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::PrimerDesign),
                                   [](QWidget* owner) { return new PrimerDesignWindow(owner); });
    WindowRegistry::instance().add(QString::fromUtf8(Primer3LicenceTitle),
                                   [](QWidget* owner) { return new Primer3LicenceWindow(owner); });
}

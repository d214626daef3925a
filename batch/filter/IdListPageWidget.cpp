/*
 * Builds the ID page: a name-list editor whose label shows a count, Load, Paste and Clear buttons,
 * a reverse-complement box, an Extraction/Remove choice, a disabled field, a log and a Run button,
 * then registers the page's task with the FilterWindow. Run copies the list text and the options
 * into an IdListOptions that is passed by value to a background ExtractOrRemoveByIds call. The
 * task's onDetail hook shows each header string reported by the run in the disabled field. The log
 * is cleared only after startRun accepts the run.
 */
#include "batch/filter/IdListPageWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "batch/filter/FilterLists.h"
#include "batch/filter/FilterWindow.h"
#include "batch/filter/IdListRun.h"
#include "ui/Colors.h"
#include "ui/FileDialogs.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

IdListPageWidget::IdListPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);

    auto* listColumn = new QVBoxLayout;
    count_ = Named(new QLabel(QStringLiteral("Your query ID list:"), this), "标签22");
    names_ = Named(new QPlainTextEdit(this), "编辑框_IDlist");
    // With wrapping off, each name stays on one visible line however long it is.
    names_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* listButtons = new QHBoxLayout;
    auto* load = Named(new QPushButton(QStringLiteral("Load..."), this), "按钮_Filter_Scan");
    auto* paste = Named(new QPushButton(QStringLiteral("Paste"), this), "按钮_Filter_paste");
    auto* clear = Named(new QPushButton(QStringLiteral("Clear"), this), "按钮_Filter_Clear");
    for (QPushButton* button : {load, paste, clear}) listButtons->addWidget(button);
    listColumn->addWidget(count_);
    listColumn->addWidget(names_, 1);
    listColumn->addLayout(listButtons);
    layout->addLayout(listColumn, 1);

    auto* runColumn = new QVBoxLayout;
    auto* options = new QHBoxLayout;
    reverseComplement_ = Named(new QCheckBox(QStringLiteral("Reverse complementary"), this), "选择框revcmp");
    SetCaptionColor(reverseComplement_, ColorFromColorRef(0x00FF0000));
    extract_ = Named(new QRadioButton(QStringLiteral("Extraction"), this), "单选框extrac");
    remove_ = Named(new QRadioButton(QStringLiteral("Remove"), this), "单选框remove");
    // Extraction is the default; only a checked remove_ switches the run to removal.
    extract_->setChecked(true);
    options->addWidget(reverseComplement_);
    options->addWidget(extract_);
    options->addWidget(remove_);
    runColumn->addLayout(options);
    header_ = Named(new QLineEdit(this), "编辑框2");
    // The field is for display only; the task's onDetail hook is what fills it.
    header_->setEnabled(false);
    runColumn->addWidget(header_);
    log_ = LogWithPlaceholder(this, "编辑框_runlog1", "标签4");
    runColumn->addWidget(log_, 1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_Filter_Run1");
    runColumn->addWidget(runButton_, 0, Qt::AlignRight);
    layout->addLayout(runColumn, 1);

    connect(load, &QPushButton::clicked, this, &IdListPageWidget::loadList);
    // Paste replaces the whole list with the clipboard text instead of appending to it.
    connect(paste, &QPushButton::clicked, this, [this] { names_->setPlainText(QApplication::clipboard()->text()); });
    connect(clear, &QPushButton::clicked, names_, &QPlainTextEdit::clear);
    // Typing, pasting, loading and clearing all change the text, so the count stays current for
    // each of them.
    connect(names_, &QPlainTextEdit::textChanged, this, &IdListPageWidget::updateCount);
    connect(runButton_, &QPushButton::clicked, this, &IdListPageWidget::run);

    FilterWindow::Task task;
    task.runButton = runButton_;
    task.log = log_;
    task.ending = RunEnding{.message = QStringLiteral("Extraction & Filtration Completed!"),
                            .terms = {.what = "Extraction & filtration"}};
    task.onProgress = [this](std::int64_t done, std::int64_t total) { this->window().showProgress(done, total); };
    task.onDetail = [this](const std::string& header) { header_->setText(FromBytes(header)); };
    job_ = window.addTask(task);
}

void IdListPageWidget::updateCount() {
    count_->setText(QStringLiteral("Your query ID list: %1").arg(ListBoxCount(names_)));
}

void IdListPageWidget::loadList() {
    const QString file = AskOpenFile({&window(), FileKind::NameList, QString(), window().loadDialogFilter()});
    // An empty path from the dialog leaves the list unchanged.
    if (file.isEmpty()) return;
    std::string text;
    // If the file cannot be read, the current list is kept and only the status line reports it.
    if (!ReadIdListFile(ToBytes(file), text)) {
        window().setStatus(QStringLiteral("Error: cannot read ") + file);
        return;
    }
    // Replaces the list, which through textChanged also refreshes the count.
    names_->setPlainText(FromProgramText(text));
}

void IdListPageWidget::run() {
    IdListOptions options;
    options.items = window().tickedItems();
    options.idList = ToProgramText(names_->toPlainText());
    options.reverseComplement = reverseComplement_->isChecked();
    options.remove = remove_->isChecked();
    // If startRun refuses the run, it returns before the clear, so the previous log stays.
    if (!window().startRun(job_, options.items,
                           [options](RunReporter& reporter) { ExtractOrRemoveByIds(options, reporter); }))
        return;
    log_->clear();
}

/*
 * Builds the keyword page: a keyword box with Load, Paste and Clear buttons under a live count, a
 * choice between one output per keyword and one combined output, a progress bar, a log and a Run
 * button. The constructor registers these widgets with the window as one task and keeps the
 * returned job. run() hands that job to startRun together with the ticked files and a copy of the
 * options, and the background work is ClassifyByKeywords. Its progress reaches the bar through the
 * task's onProgress.
 */
#include "batch/filter/KeywordPageWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "batch/filter/FilterLists.h"
#include "batch/filter/FilterWindow.h"
#include "batch/filter/KeywordRun.h"
#include "ui/FileDialogs.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

KeywordPageWidget::KeywordPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);

    auto* listColumn = new QVBoxLayout;
    // The label is both the caption and the count display; the textChanged handler rewrites it
    // after every edit.
    count_ = Named(new QLabel(QStringLiteral("Keyword list:"), this), "标签_filter_key_num");
    keywords_ = Named(new QPlainTextEdit(this), "编辑框_Class_User_IDs");
    keywords_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* listButtons = new QHBoxLayout;
    auto* load = Named(new QPushButton(QStringLiteral("Load..."), this), "按钮_filter_key_scan");
    auto* paste = Named(new QPushButton(QStringLiteral("Paste"), this), "按钮_filter_key_paste");
    auto* clear = Named(new QPushButton(QStringLiteral("Clear"), this), "按钮_filter_key_clear");
    for (QPushButton* button : {load, paste, clear}) listButtons->addWidget(button);
    listColumn->addWidget(count_);
    listColumn->addWidget(keywords_, 1);
    listColumn->addLayout(listButtons);
    layout->addLayout(listColumn, 1);

    auto* runColumn = new QVBoxLayout;
    auto* save = new QHBoxLayout;
    save->addWidget(Named(new QLabel(QStringLiteral("Save: "), this), "标签_Sort_Raw_ID_Num2"));
    individually_ = Named(new QRadioButton(QStringLiteral("by keyword individually"), this), "单选框3");
    together_ = Named(new QRadioButton(QStringLiteral("all keywords together"), this), "单选框4");
    // The per-keyword choice is the default, so options.combined stays false unless "all keywords
    // together" is picked.
    individually_->setChecked(true);
    save->addWidget(individually_);
    save->addWidget(together_);
    save->addStretch(1);
    runColumn->addLayout(save);
    progress_ = Named(new QProgressBar(this), "进度条3");
    progress_->setValue(0);
    runColumn->addWidget(progress_);
    log_ = LogWithPlaceholder(this, "编辑框_log_key", "标签_log_key");
    runColumn->addWidget(log_, 1);
    runButton_ = Named(new QPushButton(QStringLiteral("Run"), this), "按钮_class_Run");
    runColumn->addWidget(runButton_, 0, Qt::AlignRight);
    layout->addLayout(runColumn, 1);

    // Called once here for the starting choice, and again after each click so it always sees the
    // radio that is checked now.
    BatchToolWindow::HighlightGroup({individually_, together_});
    for (QRadioButton* radio : {individually_, together_})
        connect(radio, &QRadioButton::clicked, this, [this] {
            BatchToolWindow::HighlightGroup({individually_, together_});
        });
    connect(load, &QPushButton::clicked, this, &KeywordPageWidget::loadList);
    // Paste replaces the whole list with the clipboard text rather than appending to it.
    connect(paste, &QPushButton::clicked, this, [this] { keywords_->setPlainText(QApplication::clipboard()->text()); });
    connect(clear, &QPushButton::clicked, keywords_, &QPlainTextEdit::clear);
    // setPlainText and clear both emit textChanged, so Load, Paste and Clear update the count as
    // typing does.
    connect(keywords_, &QPlainTextEdit::textChanged, this,
            [this] { count_->setText(QStringLiteral("Keyword list: %1").arg(ListBoxCount(keywords_))); });
    connect(runButton_, &QPushButton::clicked, this, &KeywordPageWidget::run);

    FilterWindow::Task task;
    task.runButton = runButton_;
    task.log = log_;
    task.ending = RunEnding{.message = QStringLiteral("Filtrations based on keywords completed!"),
                            .terms = {.what = "Keyword filtration"}};
    // The range is at least 0..1: with a total of 0 (no ticked file), the range is 0..1 and the
    // value 0, instead of an empty 0..0 range.
    task.onProgress = [this](std::int64_t done, std::int64_t total) {
        progress_->setRange(0, static_cast<int>(std::max<std::int64_t>(total, 1)));
        progress_->setValue(static_cast<int>(done));
    };
    job_ = window.addTask(task);
}

void KeywordPageWidget::loadList() {
    // An empty path means the dialog was dismissed, and the box keeps its text.
    const QString file = AskOpenFile({&window(), FileKind::NameList, QString(), window().loadDialogFilter()});
    if (file.isEmpty()) return;
    std::string text;
    // On a read failure the box is left as it was and only the status names the file.
    if (!ReadKeywordListFile(ToBytes(file), text)) {
        window().setStatus(QStringLiteral("Error: cannot read ") + file);
        return;
    }
    keywords_->setPlainText(FromProgramText(text));
}

void KeywordPageWidget::run() {
    KeywordOptions options;
    options.keywordList = ToProgramText(keywords_->toPlainText());
    // An empty list stops before any file is touched; the status text is the same constant
    // ClassifyByKeywords reports in this case.
    if (ListCount(options.keywordList) == 0) {
        window().setStatus(QString::fromUtf8(kNoKeywordStatus));
        return;
    }
    options.items = window().tickedItems();
    options.combined = together_->isChecked();
    // The lambda holds its own copy of options, so the background run does not read the page's
    // widgets after Run was pressed.
    if (!window().startRun(job_, options.items,
                           [options](RunReporter& reporter) { ClassifyByKeywords(options, reporter); }))
        return;
    // The log and bar are cleared only once startRun has accepted the run, so a refused start
    // leaves the previous run's log in place.
    log_->clear();
    progress_->setValue(0);
}

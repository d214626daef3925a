#include "batch/filter/GapPageWidget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "ui/Units.h"

GapPageWidget::GapPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);
    auto* options = new QVBoxLayout;

    auto* frequency = Named(new QGroupBox(QStringLiteral("Gap frequency allowed:"), this), "分组框1");
    auto* frequencyRow = new QHBoxLayout(frequency);
    frequencyRow->addWidget(
        Named(new QLabel(QStringLiteral("Allowed GAP (\"-\") frequency in a column should be <= "), frequency), "标签20"));
    auto* threshold = Named(new QLineEdit(QStringLiteral("0.25"), frequency), "编辑框_extr_file5");
    threshold->setFixedWidth(60);
    frequencyRow->addWidget(threshold);
    options->addWidget(frequency);

    auto* regionRow = new QHBoxLayout;
    // Two thin bars beside the region group, shown only to point at it when no region is chosen.
    auto* leftBar = Named(new QFrame(this), "外形框1");
    auto* rightBar = Named(new QFrame(this), "外形框2");
    auto* regions = Named(new QGroupBox(QStringLiteral("Regions to analyze:"), this), "分组框2");
    auto* regionLayout = new QVBoxLayout(regions);
    auto* all = Named(new QCheckBox(QStringLiteral("For all aligned columns"), regions), "选择框rmAll");
    auto* ends = Named(new QCheckBox(QStringLiteral("For columns at two endings"), regions), "选择框rmEnd");
    ends->setChecked(true);
    regionLayout->addWidget(all);
    regionLayout->addWidget(ends);
    for (QFrame* bar : {leftBar, rightBar}) {
        bar->setFixedWidth(3);
        bar->setStyleSheet(QStringLiteral("background: red"));
        bar->hide();
    }
    regionRow->addWidget(leftBar);
    regionRow->addWidget(regions, 1);
    regionRow->addWidget(rightBar);
    options->addLayout(regionRow);

    auto* method = Named(new QGroupBox(QStringLiteral("Method:"), this), "分组框3");
    auto* methodLayout = new QVBoxLayout(method);
    auto* remove = Named(new QRadioButton(QStringLiteral("Remove"), method), "单选框rm");
    auto* replace = Named(new QRadioButton(QStringLiteral("Replace with N"), method), "单选框rp");
    auto* both = Named(new QRadioButton(QStringLiteral("Remove and then replace"), method), "单选框rm_rp");
    both->setChecked(true);
    for (QRadioButton* radio : {remove, replace, both}) methodLayout->addWidget(radio);
    BatchToolWindow::HighlightCheckedOption(all);
    BatchToolWindow::HighlightCheckedOption(ends);
    BatchToolWindow::HighlightGroup({remove, replace, both});

    auto* runColumn = new QVBoxLayout;
    runColumn->addWidget(method);
    runColumn->addStretch(1);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(Named(new QProgressBar(this), "进度条1"), 1);
    runRow->addWidget(Named(new QPushButton(QStringLiteral("Run"), this), "按钮_cut_run"));
    runColumn->addLayout(runRow);
    options->addStretch(1);
    layout->addLayout(options, 2);
    layout->addLayout(runColumn, 1);

    auto* log = Named(new QPlainTextEdit(this), "编辑框_runlog3");
    log->setReadOnly(true);
    layout->addWidget(log, 1);

    waitDisabled();
}

#include "batch/filter/SimilarityPageWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "ui/Units.h"

SimilarityPageWidget::SimilarityPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QVBoxLayout(this);
    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(Named(
        new QLabel(QStringLiteral("One reference sequence (Optional; canbe from different species):"), this), "标签3"));
    referenceRow->addWidget(Named(new QPushButton(QStringLiteral("Load..."), this), "按钮6"));
    referenceRow->addWidget(Named(new QLabel(this), "标签ref_name"), 1);
    layout->addLayout(referenceRow);
    auto* body = new QHBoxLayout;
    body->addWidget(Named(new QPlainTextEdit(this), "编辑框1"), 1);
    layout->addLayout(body, 1);

    auto* align = Named(new QCheckBox(QStringLiteral("Align with ref sequences and cut to same length"), this),
                        "选择框sim_align");
    auto* homologs = Named(
        new QCheckBox(QStringLiteral("delete potential non-homologous sequence(s) with ref sequence"), this),
        "选择框sim_homo");
    auto* misidentified = Named(
        new QCheckBox(
            QStringLiteral("delete potential misidentified seqs by comparing intra- and inter- distance (NA)"), this),
        "选择框sim_mis");
    auto* reverse = Named(new QCheckBox(QStringLiteral("Consider RevCmp seq"), this), "选择框sim_revcmp");
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* box : {align, homologs, misidentified, reverse}) boxes->addWidget(box);
    body->addLayout(boxes);
    // Without a reference there is nothing to compare with; the third option is never offered.
    for (QCheckBox* box : {align, homologs, misidentified}) box->setEnabled(false);

    auto* runRow = new QHBoxLayout;
    runRow->addWidget(Named(new QProgressBar(this), "进度条2"), 1);
    auto* run = Named(new QPushButton(QStringLiteral("Run"), this), "按钮sim_RUN");
    run->setEnabled(false);
    runRow->addWidget(run);
    boxes->addStretch(1);
    boxes->addLayout(runRow);

    waitDisabled();
}

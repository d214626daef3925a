#include "batch/filter/LengthPageWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "batch/filter/FilterWindow.h"
#include "ui/Colors.h"
#include "ui/ReadableColors.h"
#include "ui/Units.h"

LengthPageWidget::LengthPageWidget(FilterWindow& window) : FilterPageWidget(window) {
    auto* layout = new QHBoxLayout(this);
    auto* options = new QVBoxLayout;

    auto* filter = Named(new QGroupBox(QStringLiteral("Remove sequences (Mandatory)"), this), "分组框4");
    auto* filterLayout = new QVBoxLayout(filter);
    const auto boundRow = [&](const char* box, const QString& caption, const char* edit, const QString& value) {
        auto* row = new QHBoxLayout;
        auto* check = Named(new QCheckBox(caption, filter), box);
        check->setChecked(true);
        row->addWidget(check);
        row->addWidget(Named(new QLineEdit(value, filter), edit));
        row->addWidget(new QLabel(QStringLiteral("bp"), filter));
        filterLayout->addLayout(row);
    };
    boundRow("选择框1", QStringLiteral("Allowed shortest length >= "), "编辑框filter_len_1", QStringLiteral("150"));
    boundRow("选择框2", QStringLiteral("Allowed longest length < "), "编辑框filter_len_2", QStringLiteral("15000"));
    auto* nonGap = Named(new QCheckBox(QStringLiteral("only count non-gap bases"), filter), "选择框3");
    nonGap->setChecked(true);
    SetCaptionColor(nonGap, ColorFromColorRef(0x00800000));
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(nonGap, 1);
    runRow->addWidget(Named(new QPushButton(QStringLiteral("Run"), filter), "超级按钮1"));
    filterLayout->addLayout(runRow);
    options->addWidget(filter);

    auto* checks = Named(new QGroupBox(QStringLiteral("Identified too short sequences (Automated)"), this), "分组框5");
    auto* checksLayout = new QHBoxLayout(checks);
    checksLayout->addWidget(Named(new QPushButton(QStringLiteral("Identification for alignment (slower)"), checks), "超级按钮2"));
    checksLayout->addWidget(Named(new QPushButton(QStringLiteral("Run for non-alignment (faster)"), checks), "超级按钮3"));
    auto* help = Named(new QLabel(checks), "图片框1");
    help->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(24, 24));
    help->setCursor(Qt::PointingHandCursor);
    help->installEventFilter(this);
    helpPicture_ = help;
    checksLayout->addWidget(help);
    options->addWidget(checks);
    layout->addLayout(options, 1);

    auto* log = Named(new QPlainTextEdit(this), "编辑框_runlog4");
    log->setReadOnly(true);
    layout->addWidget(log, 1);

    waitDisabled({help});
}

bool LengthPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == helpPicture_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        window().openHelp();
        return true;
    }
    return FilterPageWidget::eventFilter(watched, event);
}

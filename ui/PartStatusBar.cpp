#include "ui/PartStatusBar.h"

#include <QLabel>

PartStatusBar::PartStatusBar(const QList<int>& widths, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    for (int width : widths) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (width > 0) label->setMinimumWidth(width);
        addPermanentWidget(label, width > 0 ? 0 : 1);
        labels_.append(label);
    }
}

void PartStatusBar::setPart(int part, const QString& text) {
    if (part >= 0 && part < labels_.size()) labels_[part]->setText(text);
}

QString PartStatusBar::part(int part) const {
    return part >= 0 && part < labels_.size() ? labels_[part]->text() : QString();
}

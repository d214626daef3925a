/*
 * Builds one label per part, in the order of the widths. Wrapped bars also keep each label as tall
 * as its text needs, refitting after each setPart and each change of width.
 */
#include "ui/PartStatusBar.h"

#include <QLabel>
#include <QResizeEvent>

#include "ui/ElidedLabel.h"

PartStatusBar::PartStatusBar(const QList<int>& widths, QWidget* parent, Texts texts)
    : QStatusBar(parent), texts_(texts) {
    setSizeGripEnabled(false);
    for (int width : widths) {
        QLabel* label = texts == Texts::Elided ? new ElidedLabel(this) : new QLabel(this);
        if (texts == Texts::Wrapped) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        if (width > 0) label->setMinimumWidth(width);
        // A fixed part gets stretch 0 and keeps its width. A part given 0 gets stretch 1 and
        // shares the spare width.
        addPermanentWidget(label, width > 0 ? 0 : 1);
        labels_.append(label);
    }
}

void PartStatusBar::setPart(int part, const QString& text) {
    if (part < 0 || part >= labels_.size()) return;
    labels_[part]->setText(text);
    if (texts_ == Texts::Wrapped) fitHeights();
}

QString PartStatusBar::part(int part) const {
    return part >= 0 && part < labels_.size() ? labels_[part]->text() : QString();
}

void PartStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    if (texts_ == Texts::Wrapped && event->size().width() != event->oldSize().width()) fitHeights();
}

void PartStatusBar::fitHeights() {
    for (QLabel* label : labels_) {
        // An empty label is let shrink to nothing. Otherwise its height at its present width is
        // used; heightForWidth may give -1, which the max turns into 0.
        const int needed = label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
        label->setMinimumHeight(std::max(needed, 0));
    }
}

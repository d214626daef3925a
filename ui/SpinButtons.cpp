/*
 * Stacks two auto-repeating arrow buttons with no margin or gap and turns their clicks into
 * stepped(1) or stepped(-1). The owner decides what a step does.
 */
#include "ui/SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    // At 18 by 11 each, the stacked pair stands 22 pixels tall.
    for (QToolButton* button : {up_, down_}) button->setFixedSize(18, 11);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);

    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

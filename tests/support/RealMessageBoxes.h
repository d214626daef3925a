#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/DialogService.h"

// The program's own message boxes, shown for real (the Qt dialogs in place of a test's recorder),
// with a hand on each: onBox gets every message box as soon as it shows, from inside the box's own
// event loop, and answers it or does whatever a user (or the desktop) would do meanwhile.
class RealMessageBoxes {
public:
    explicit RealMessageBoxes(std::function<void(QMessageBox*)> onBox) : onBox_(std::move(onBox)) {
        DialogService::install(nullptr);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || box == handled_) continue;
                handled_ = box;
                onBox_(box);
                return;
            }
        });
        poll_.start(5);
    }
    ~RealMessageBoxes() { poll_.stop(); }
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

    // Presses a button of the box a moment later, as a user would; the box's escape button when it
    // has no such button.
    static void Press(QMessageBox* box, QMessageBox::StandardButton button) {
        QTimer::singleShot(10, box, [box, button] {
            QAbstractButton* pressed = box->button(button);
            if (!pressed) pressed = box->escapeButton();
            if (!pressed && !box->buttons().isEmpty()) pressed = box->buttons().first();
            if (pressed) pressed->click();
        });
    }

private:
    std::function<void(QMessageBox*)> onBox_;
    QPointer<QMessageBox> handled_;
    QTimer poll_;
};

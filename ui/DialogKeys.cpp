/*
 * Gives a plain window dialog keys through an event filter on the window, which sees only key
 * presses that reached the window, so a key the focused widget used never arrives here; the filter
 * is parented to the window and goes with it.
 */
#include "ui/DialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {
// Watches the keys that reach the window unused by the widget that had the focus.
class DialogKeyFilter : public QObject {
public:
    DialogKeyFilter(QWidget* window, QAbstractButton* escapeButton)
        : QObject(window), window_(window), escapeButton_(escapeButton) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Any modifier other than the keypad's leaves the key alone, so Ctrl+Return or
        // Shift+Escape pass on.
        if (modifiers != Qt::NoModifier) return false;
        if (key->key() == Qt::Key_Escape) {
            // escapeButton_ is a QPointer: once that button is deleted it reads null and Escape
            // closes the window instead.
            if (escapeButton_)
                escapeButton_->click();
            else
                window_->close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QPushButton* button = defaultButton();
            if (!button) return false;
            button->click();
            return true;
        }
        return false;
    }

private:
    // The first visible, enabled default push button anywhere under the window; none leaves Return
    // unhandled.
    QPushButton* defaultButton() const {
        for (QPushButton* button : window_->findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible() && button->isEnabled()) return button;
        return nullptr;
    }

    QWidget* window_;
    QPointer<QAbstractButton> escapeButton_;
};
}  // namespace

void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton) {
    window->installEventFilter(new DialogKeyFilter(window, escapeButton));
}

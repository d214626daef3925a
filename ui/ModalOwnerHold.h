#pragma once
#include <QPointer>
#include <QWidget>
#include <vector>

// Held while a modal dialog or window runs over an owner: the owner's window and every window above
// it are not deleted meanwhile. Closing one of them (the user, a logout, the program's end) hides it
// at once; its deletion waits until the last dialog over it has returned. So a dialog is never freed
// by the destruction of its parent inside its own event loop, and the code that opened it returns to
// a window that is still there (the window goes when control is back in the loop it was closed from).
class ModalOwnerHold {
public:
    explicit ModalOwnerHold(QWidget* owner);
    ~ModalOwnerHold();
    ModalOwnerHold(const ModalOwnerHold&) = delete;
    ModalOwnerHold& operator=(const ModalOwnerHold&) = delete;

private:
    std::vector<QPointer<QWidget>> held_;
};

#pragma once

class QAbstractButton;
class QWidget;

// Gives a window that is not a QDialog the keys of one: Escape closes it (or, given an Escape button,
// presses that button), and Return or Enter press the window's default button, the one drawn as the
// default. A key that the focused widget uses itself (Return in a text box, Escape in an open list)
// stays with that widget, as in a dialog.
void UseDialogKeys(QWidget* window, QAbstractButton* escapeButton = nullptr);

#pragma once
#include <QWidget>

// "Exit": asks before the program closes. Its two buttons set g_ExitConfirmed (yes / no) and close
// the window; its own close box leaves the flag as it was. "Yes" is the default (Return), Escape
// answers "No".
class ExitWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExitWindow(QWidget* owner = nullptr);
};

void RegisterExitWindow();

#pragma once
#include <QWidget>

// "Corvidane::About": the version and a short note on the program.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* owner = nullptr);
};

void RegisterAboutWindow();

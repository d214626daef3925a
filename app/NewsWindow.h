#pragma once
#include <QWidget>

class PartStatusBar;
class QPlainTextEdit;

// "Corvidane::News": the update history kept in "Updates.txt" beside the program.
class NewsWindow : public QWidget {
    Q_OBJECT
public:
    explicit NewsWindow(QWidget* owner = nullptr);

private:
    void OnNewsCreated();

    QPlainTextEdit* history_;
    PartStatusBar* status_;
};

void RegisterNewsWindow();

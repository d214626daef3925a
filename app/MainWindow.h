#pragma once
#include <QMainWindow>

class PartStatusBar;

// The program's home window: menus, two tool bars, a two-part status bar and a drop area.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    PartStatusBar* statusParts() const { return status_; }

private:
    PartStatusBar* status_;
};

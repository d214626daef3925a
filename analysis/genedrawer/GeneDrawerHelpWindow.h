#pragma once
#include <QWidget>

class PartStatusBar;

// "Corvidane::Help::Drawer": the input formats of the GeneDrawer, opened modally from it.
class GeneDrawerHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit GeneDrawerHelpWindow(QWidget* owner = nullptr);
    QString status() const;

private:
    PartStatusBar* status_ = nullptr;
};

void RegisterGeneDrawerHelpWindow();

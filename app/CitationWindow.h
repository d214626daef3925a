#pragma once
#include <QWidget>

class PartStatusBar;
class QTableWidget;

// "Corvidane::Citation": how to cite the program, as a two-column record whose cells can be copied.
class CitationWindow : public QWidget {
    Q_OBJECT
public:
    explicit CitationWindow(QWidget* owner = nullptr);

    // Copies the current cell's text to the clipboard and reports the result in the status bar.
    void CopyCitationCell();

private:
    void FillCitationTable();

    QTableWidget* table_;
    PartStatusBar* status_;
};

void RegisterCitationWindow();

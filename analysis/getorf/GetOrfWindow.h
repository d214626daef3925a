#pragma once
#include "ui/toolwindow/BatchToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Corvidane::GetORF": writes the open reading frames of the ticked FASTA files, the longest per
// record or all of them, with a genetic code and a minimum length.
class GetOrfWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit GetOrfWindow(QWidget* owner);

private:
    void run();

    QComboBox* code_ = nullptr;
    QLineEdit* minLength_ = nullptr;
    QRadioButton* longest_ = nullptr;
    QRadioButton* all_ = nullptr;
    QLabel* progress_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
};

void RegisterGetOrfWindow();

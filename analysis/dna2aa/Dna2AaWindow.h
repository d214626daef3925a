#pragma once
#include "ui/toolwindow/BatchToolWindow.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "Corvidane::DNA2AA": translates the ticked FASTA files with one genetic code.
class Dna2AaWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit Dna2AaWindow(QWidget* owner);

private:
    void run();

    QComboBox* code_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
};

void RegisterDna2AaWindow();

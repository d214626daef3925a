#pragma once
#include "batch/filter/FilterPageWidget.h"

class BackgroundJob;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 0, "Based on ID": extracts the records named in a typed, pasted or loaded list of names from
// each ticked file, or removes them, optionally reverse-complemented.
class IdListPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit IdListPageWidget(FilterWindow& window);

private:
    void run();
    void loadList();
    void updateCount();

    QLabel* count_ = nullptr;
    QPlainTextEdit* names_ = nullptr;
    QCheckBox* reverseComplement_ = nullptr;
    QRadioButton* extract_ = nullptr;
    QRadioButton* remove_ = nullptr;
    QLineEdit* header_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
};

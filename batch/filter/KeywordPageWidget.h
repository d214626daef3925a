#pragma once
#include "batch/filter/FilterPageWidget.h"

class BackgroundJob;
class QProgressBar;
class QPushButton;
class QRadioButton;

// Page 1, "Based on keywords": the records of each ticked file whose header line holds a keyword,
// one file per keyword or all keywords together in one file.
class KeywordPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit KeywordPageWidget(FilterWindow& window);

private:
    void run();
    void loadList();

    QLabel* count_ = nullptr;
    QPlainTextEdit* keywords_ = nullptr;
    QRadioButton* individually_ = nullptr;
    QRadioButton* together_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* runButton_ = nullptr;
    BackgroundJob* job_ = nullptr;
};

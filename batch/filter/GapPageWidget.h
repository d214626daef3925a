#pragma once
#include "batch/filter/FilterPageWidget.h"

class BackgroundJob;
class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// Page 3, "Based on GAP": cuts or fills the gap columns of alignments, over all columns or only at
// the two ends.
class GapPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit GapPageWidget(FilterWindow& window);

private:
    void run();
    // The two region boxes act as a pair: a click unticks the other one, and the clicked caption is
    // blue, the other black, whatever the click did to its own tick.
    void regionClicked(QCheckBox* clicked, QCheckBox* other);
    // Neither region ticked: the status says so and the bars beside the regions blink six times.
    void flashRegionError();

    QLineEdit* threshold_ = nullptr;
    QCheckBox* allColumns_ = nullptr;
    QCheckBox* ends_ = nullptr;
    QRadioButton* remove_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QFrame* bars_[2] = {};
    QTimer* flash_ = nullptr;
    int flashSteps_ = 0;
    QProgressBar* progress_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    BackgroundJob* job_ = nullptr;
};

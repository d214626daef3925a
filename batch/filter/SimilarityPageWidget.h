#pragma once
#include "batch/filter/FilterPageWidget.h"
#include "ui/BackgroundJob.h"

class BackgroundJob;
class QCheckBox;
class QProgressBar;
class QPushButton;

// Page 5, "Based on similarity": screens each file's records against one reference sequence with
// MUSCLE and keeps the homologs, and aligns them (or a file's records) with the reference, cut to
// the reference's span. The page's log shows each record's identity, the cutoff and MUSCLE's
// console lines.
class SimilarityPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit SimilarityPageWidget(FilterWindow& window);

private:
    void loadReference();
    // A blank reference box turns both steps off (unticked) and Run with them; any other change of
    // the box turns them on and ticks them again.
    void referenceChanged();
    void updateRunButton();
    void run();
    void completed();

    QLabel* referenceName_ = nullptr;
    QPlainTextEdit* reference_ = nullptr;
    QCheckBox* align_ = nullptr;
    QCheckBox* identify_ = nullptr;
    QCheckBox* reverseComplement_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    BackgroundJob* job_ = nullptr;
    bool nothingRan_ = false;  // MUSCLE or the reference was missing: the status says so
};

#pragma once
#include "batch/filter/FilterPageWidget.h"

class BackgroundJob;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Page 4, "Based on length": the length filter and the two automated checks for bad sequences,
// with the help picture that explains the checks. The three runs share the page's log box and may
// run at the same time.
class LengthPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit LengthPageWidget(FilterWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runLengthFilter();
    void runCheck(BackgroundJob* job, bool alignment);

    QCheckBox* useMinimum_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QCheckBox* useMaximum_ = nullptr;
    QLineEdit* maximum_ = nullptr;
    QCheckBox* nonGapOnly_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QWidget* helpPicture_ = nullptr;
    BackgroundJob* filterJob_ = nullptr;
    BackgroundJob* alignmentCheckJob_ = nullptr;
    BackgroundJob* lengthCheckJob_ = nullptr;
};

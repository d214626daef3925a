#pragma once
#include "batch/filter/FilterPageWidget.h"

// Page 4, "Based on length": the length filter and the two automated checks for bad sequences,
// with the help picture that explains the checks. Its units are built; its runs are not there yet,
// so they wait disabled (the help picture works).
class LengthPageWidget : public FilterPageWidget {
    Q_OBJECT
public:
    explicit LengthPageWidget(FilterWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* helpPicture_ = nullptr;
};

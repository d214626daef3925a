#pragma once
#include <QWidget>

class FilterWindow;
class QLabel;
class QPlainTextEdit;

// One tab page of the Filter window: its units and their handlers. Pages reach the window's list,
// status, progress label, runs and help through the window.
class FilterPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit FilterPageWidget(FilterWindow& window) : window_(window) {}

protected:
    FilterWindow& window() const { return window_; }

    // A page whose run is not there yet: every unit but the listed ones is disabled, so nothing on
    // it pretends to work.
    void waitDisabled(const QList<QWidget*>& keptEnabled = {});

    // A log box with its "... Running Process ..." placeholder label lying over it, shown exactly
    // while the box is empty.
    static QPlainTextEdit* LogWithPlaceholder(QWidget* parent, const char* logUnit, const char* placeholderUnit);

private:
    FilterWindow& window_;
};

// The number of lines a list box holds as its list counts them (the empty piece after a last line
// break does not count), without copying its text.
int ListBoxCount(const QPlainTextEdit* box);

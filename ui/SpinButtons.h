#pragma once
#include <QWidget>

class QToolButton;

// An up-down pair of arrow buttons beside an edit box; the owner decides what a step does.
class SpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit SpinButtons(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(int step);  // +1 or -1

private:
    QToolButton* up_;
    QToolButton* down_;
};

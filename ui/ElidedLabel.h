#pragma once
#include <QLabel>

// A one-line label for a text of any length (a status, a path a run reads): it never asks its window
// for more width than the layout gives it, so a long path cannot widen the window and move its
// buttons. A text too long for it is shown with its middle left out, which keeps the start (what
// happens) and the end (the file's name) in sight; its tip then shows the whole. text() is the whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the label's width.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar split into numbered parts, each a permanent label. Part 0 takes the spare width.
class PartStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // widths: the width of each part; 0 lets a part stretch.
    explicit PartStatusBar(const QList<int>& widths, QWidget* parent = nullptr);
    void setPart(int part, const QString& text);
    QString part(int part) const;
    int partCount() const { return static_cast<int>(labels_.size()); }

private:
    QList<QLabel*> labels_;
};

#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar split into numbered parts, each a permanent label. Part 0 takes the spare width. A text
// never widens the window: one too long for its part is shown with its middle left out (the whole in
// its tip), or, in a bar made with Texts::Wrapped, on as many lines as it needs.
class PartStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum class Texts { Elided, Wrapped };

    // widths: the width of each part; 0 lets a part stretch.
    explicit PartStatusBar(const QList<int>& widths, QWidget* parent = nullptr, Texts texts = Texts::Elided);
    void setPart(int part, const QString& text);
    QString part(int part) const;
    int partCount() const { return static_cast<int>(labels_.size()); }
    QLabel* partLabel(int part) const { return part >= 0 && part < labels_.size() ? labels_[part] : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A wrapped part is as high as its text needs at the width it has.
    void fitHeights();

    QList<QLabel*> labels_;
    Texts texts_;
};

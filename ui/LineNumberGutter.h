#pragma once
#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

class QPlainTextEdit;

// A margin at the left edge of a multi-line edit box with the numbers of its lines as shown (a
// wrapped line takes one number per shown line), counted from the top of the text. The gutter is a
// child of the box; it takes the box's viewport margin and repaints whenever the box scrolls or
// changes. Attach it with AttachLineNumbers; it lives as long as its box.
class LineNumberGutter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 40;
    static constexpr int kSmallestWidth = 30;
    static inline const QColor kDefaultNumberColor{255, 255, 255};
    static inline const QColor kDefaultBackground{160, 160, 160};

    // The gutter of an edit box; null when it has none.
    static LineNumberGutter* Of(const QWidget* editor);

    QColor numberColor() const { return numberColor_; }
    QColor background() const { return background_; }
    int gutterWidth() const { return width_; }

    // The numbers the gutter shows, top to bottom, with the top of each line in gutter coordinates.
    struct ShownNumber {
        int number = 0;
        int top = 0;
    };
    QList<ShownNumber> shownNumbers() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool AttachLineNumbers(QWidget*, std::optional<QColor>, std::optional<QColor>, std::optional<int>);
    explicit LineNumberGutter(QPlainTextEdit* editor);
    void configure(QColor numberColor, QColor background, int width);
    void placeOverMargin();

    QPlainTextEdit* editor_;
    QColor numberColor_ = kDefaultNumberColor;
    QColor background_ = kDefaultBackground;
    int width_ = kDefaultWidth;
};

// Puts a line-number gutter on a multi-line edit box (a QPlainTextEdit). Colours and width default
// to white numbers on grey, 40 pixels; a width below 30 becomes 30. Attaching again to the same box
// only changes its colours and width. False, with nothing changed, for a null widget or any other
// kind of widget.
bool AttachLineNumbers(QWidget* editor, std::optional<QColor> numberColor = std::nullopt,
                       std::optional<QColor> background = std::nullopt, std::optional<int> width = std::nullopt);

#pragma once
#include <QProxyStyle>

// The look's tick boxes and radio buttons, with a skin or without. The widget style draws their frames
// in a shade of the window colour, which all but vanishes on a dark skin (an unticked box of a file
// list on the Black skin: 1.05:1) and is faint on the default look too (1.9:1: in a list of 200 files
// nobody sees which will run). This style draws each indicator's frame again in a colour taken from
// the palette's text that stands out at least 3:1 from what lies around it (the window's colour, or
// the base colour of a list or table).
class SkinIndicatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The colour of an indicator's frame on the background: the text colour a quarter of the way to the
// background, made as dark or light as 4.5:1 needs (so a smoothed one-pixel frame still shows 3:1).
QColor IndicatorFrameColor(const QColor& text, const QColor& background);

#include "app/SkinIndicatorStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "ui/ReadableColors.h"

namespace {
// Check boxes of lists and tables lie on the base colour, the others on the window's.
bool OnBase(const QWidget* widget) { return qobject_cast<const QAbstractItemView*>(widget) != nullptr; }
}  // namespace

QColor IndicatorFrameColor(const QColor& text, const QColor& background) {
    auto mix = [](float a, float b) { return a * 0.75f + b * 0.25f; };
    const QColor softer = QColor::fromRgbF(mix(text.redF(), background.redF()), mix(text.greenF(), background.greenF()),
                                           mix(text.blueF(), background.blueF()));
    // Smoothing blends a thin frame's edge into the background: aim well above 3:1.
    return ReadableOn(softer, background, ReadableContrast);
}

void SkinIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox;
    const bool radio = element == PE_IndicatorRadioButton;
    if (!(box || radio) || !option->rect.isValid()) return;

    const QPalette& palette = option->palette;
    const QColor frame =
        OnBase(widget) ? IndicatorFrameColor(palette.color(QPalette::Text), palette.color(QPalette::Base))
                       : IndicatorFrameColor(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(frame, 1));
    const QRect rect = option->rect;
    if (box) {
        painter->translate(0.5, 0.5);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        // The circle the widget style draws its radio button in.
        const QPointF center = rect.center() + QPoint(1, 1);
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(center, radius, radius);
    }
    painter->restore();
}

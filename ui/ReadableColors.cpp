#include "ui/ReadableColors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace {
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

bool Reaches(const QColor& color, const QColor& background, double minimum) {
    return ContrastRatio(color, background) >= minimum;
}

// The wanted hue at a lightness, as the 8-bit colour that will be shown.
QColor AtLightness(const QColor& wanted, float lightness) {
    float hue = 0, saturation = 0, unused = 0, alpha = 0;
    wanted.getHslF(&hue, &saturation, &unused, &alpha);
    // Rounded to the 8 bits a screen shows, so the contrast judged is the contrast drawn.
    const QColor exact = QColor::fromHslF(hue, saturation, lightness).toRgb();
    return QColor(exact.red(), exact.green(), exact.blue());
}

// The colour a caption was given, and a filter that resolves it again when the palette changes.
constexpr const char* GivenProperty = "corvidaneCaptionColor";
constexpr const char* ShownProperty = "corvidaneShownCaptionColor";

void ApplyCaptionColor(QWidget* caption) {
    if (!GivenCaptionColor(caption).isValid()) return;
    const QColor shown = CaptionColor(GivenCaptionColor(caption), QApplication::palette(caption));
    caption->setProperty(ShownProperty, shown);
    // A widget's own style sheet outranks the skin's, so the colour shows under every skin.
    const QString sheet = QStringLiteral("color: %1;").arg(shown.name());
    if (caption->styleSheet() != sheet) caption->setStyleSheet(sheet);
}

class CaptionColorKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A new application palette reaches the widgets as palette changes. Resolving again is cheap
        // and settles at once: the colour depends on the application's palette alone.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            if (auto* caption = qobject_cast<QWidget*>(watched)) ApplyCaptionColor(caption);
        return false;
    }
};

CaptionColorKeeper* Keeper() {
    static QPointer<CaptionColorKeeper> keeper;
    if (!keeper) keeper = new CaptionColorKeeper(QCoreApplication::instance());
    return keeper;
}
}  // namespace

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum) {
    if (Reaches(wanted, background, minimum)) return wanted.toRgb();
    // Towards the side with more room: darker on a light background, lighter on a dark one.
    const bool darker = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background);
    const QColor end = darker ? QColor(Qt::black) : QColor(Qt::white);
    if (!Reaches(end, background, minimum)) return end;
    // The lightness nearest the wanted one that still reaches the contrast.
    float far = darker ? 0.0f : 1.0f;
    float near = wanted.toHsl().lightnessF();
    for (int step = 0; step < 24; ++step) {
        const float middle = (far + near) / 2;
        if (Reaches(AtLightness(wanted, middle), background, minimum))
            far = middle;
        else
            near = middle;
    }
    return AtLightness(wanted, far);
}

QColor CellTextColor(const QColor& cellBackground) {
    return ContrastRatio(Qt::black, cellBackground) >= ContrastRatio(Qt::white, cellBackground) ? QColor(Qt::black)
                                                                                                : QColor(Qt::white);
}

QColor CaptionColor(const QColor& given, const QPalette& palette, QPalette::ColorRole backgroundRole) {
    if (!given.isValid()) return given;
    const QColor background = palette.color(QPalette::Active, backgroundRole);
    // A grey caption marks a part that is switched off: fainter than live text, yet never lost.
    const QColor rgb = given.toRgb();
    const bool grey = rgb.red() == rgb.green() && rgb.green() == rgb.blue() && rgb != QColor(Qt::black);
    // A shaded colour aims a little past the minimum: the box a caption sits in may be drawn a shade off
    // the palette's colour (group boxes, tab pages), and a colour found at exactly 4.5 would then fall short.
    constexpr double kShadingMargin = 0.2;
    if (grey)
        return Reaches(rgb, background, DimmedContrast) ? rgb
                                                        : ReadableOn(rgb, background, DimmedContrast + kShadingMargin);
    if (Reaches(given, background, ReadableContrast)) return rgb;
    const double aim = ReadableContrast + kShadingMargin;
    const QPalette::ColorRole textRole = backgroundRole == QPalette::Base ? QPalette::Text : QPalette::WindowText;
    if (given.toRgb() == QColor(Qt::black))
        return ReadableOn(palette.color(QPalette::Active, textRole), background, aim);
    if (given.toRgb() == QColor(Qt::blue))
        return ReadableOn(palette.color(QPalette::Active, QPalette::Link), background, aim);
    return ReadableOn(given, background, aim);
}

void SetCaptionColor(QWidget* caption, const QColor& given) {
    caption->setProperty(GivenProperty, given);
    caption->installEventFilter(Keeper());
    ApplyCaptionColor(caption);
}

QColor GivenCaptionColor(const QWidget* caption) { return caption->property(GivenProperty).value<QColor>(); }

QColor ShownCaptionColor(const QWidget* caption) { return caption->property(ShownProperty).value<QColor>(); }

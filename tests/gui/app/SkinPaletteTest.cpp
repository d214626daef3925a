#include <gtest/gtest.h>

#include <QPalette>
#include <QStringList>
#include <optional>

#include "app/SkinIndicatorStyle.h"
#include "app/Skins.h"
#include "ui/ReadableColors.h"

// The shifts the Setting window allows (tone -180 to 180, every fifth degree; brightness -100 to 100,
// every step), for every skin: each text reads at 4.5:1 on every background it is drawn on (table text on
// the alternate rows too, captions on the buttons, tabs and headers the sheet paints) and the
// indicators' frames stand out 3:1. The rendered windows are checked
// under a few of these shifts by the contrast tests.
TEST(SkinPalette, EveryAllowedShiftKeepsTextsAndIndicatorsReadable) {
    struct Pair {
        QPalette::ColorRole text, background;
    };
    const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window},   {QPalette::WindowText, QPalette::Base},
        {QPalette::Text, QPalette::Base},           {QPalette::Text, QPalette::AlternateBase},
        {QPalette::Text, QPalette::Window},         {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::Link, QPalette::Base},           {QPalette::Link, QPalette::Window},
    };
    QStringList faults;
    for (int skin = 1; skin <= SkinCount; ++skin)
        for (int tone = -180; tone <= 180; tone += 5)
            for (int light = -100; light <= 100; ++light) {
                const std::optional<QPalette> palette = SkinPaletteFor(skin, tone, light);
                ASSERT_TRUE(palette);
                auto check = [&](const QColor& one, const QColor& other, double minimum, const QString& what) {
                    const double contrast = ContrastRatio(one, other);
                    if (contrast < minimum && faults.size() < 40)
                        faults << QStringLiteral("%1 tone %2 light %3: %4 %5")
                                      .arg(SkinName(skin))
                                      .arg(tone)
                                      .arg(light)
                                      .arg(what)
                                      .arg(contrast, 0, 'f', 2);
                };
                for (const Pair& pair : pairs)
                    check(palette->color(pair.text), palette->color(pair.background), ReadableContrast,
                          QStringLiteral("text role %1 on role %2").arg(pair.text).arg(pair.background));
                // Captions of buttons, tabs and headers on what the skin's sheet paints behind them.
                for (const SkinSurface& surface : SkinSurfaces(skin, tone, light))
                    check(palette->color(surface.caption), surface.color, ReadableContrast,
                          QStringLiteral("text role %1 on the sheet's %2")
                              .arg(surface.caption)
                              .arg(surface.color.name()));
                for (QPalette::ColorRole background : {QPalette::Window, QPalette::Base})
                    check(IndicatorFrameColor(palette->color(background == QPalette::Base ? QPalette::Text
                                                                                         : QPalette::WindowText),
                                              palette->color(background)),
                          palette->color(background), DimmedContrast, QStringLiteral("indicator frame"));
            }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

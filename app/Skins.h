#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <optional>

// Skins dress every window in one of six looks (1 "Areo" to 6 "China"); 0 is none.
//
// A skin file (resources/skins/*.qss) is a Qt style sheet that begins with a SkinPalette block. The
// block becomes the application palette, which gives every text colour; the style sheet adds frames
// and gradients and never sets a text colour. So a colour that a window gives one of its own widgets
// (the blue caption of a ticked option through the widget's palette or its own style sheet, a
// coloured grid cell) shows under every skin, and survives a change or removal of the skin. Such
// colours are given through SetCaptionColor (ui/ReadableColors.h), which maps them to readable ones
// under a skin where they would not read. The tone and light shifts move every colour of the skin;
// each text colour of the palette is then made as dark or light as its background needs.

inline constexpr int SkinCount = 6;

// The Setting window's skin choices: "Default" for 0, "Areo" ... "China" for 1-6, "" otherwise.
QString SkinName(int skinNumber);
// The skin file of skin 1-6; empty for any other number.
QByteArray BuiltInSkinData(int skinNumber);

// Applies skin 1-6 with a hue shift (tone, clamped to -180..180 degrees) and a lightness shift (light,
// clamped to -100..100 percent). A number outside 1-6 or a skin that cannot be read leaves the program
// without skin; the result is false then. Callers need not look at it.
bool ApplySkin(int skinNumber, int tone, int light);
// The same for a skin file's bytes.
bool ApplySkinData(const QByteArray& skinFile, int tone, int light);
// The palette that skin 1-6 gives with the tone and light shifts (clamped as below); none for another
// number. Every text colour reads on what it is drawn on, whatever the shift.
std::optional<QPalette> SkinPaletteFor(int skinNumber, int tone, int light);
// What skin's sheet paints behind captions (buttons, tabs, headers, progress bars) under the shifts,
// each with the palette role its captions are drawn in.
struct SkinSurface {
    QColor color;
    QPalette::ColorRole caption;
};
QList<SkinSurface> SkinSurfaces(int skinNumber, int tone, int light);
// Shifts the colours of the applied skin (clamped as above); nothing to see while no skin is applied.
void AdjustSkinHsv(int tone, int light);
// Removes the skin and gives back the look the program had before its first skin (the palette and
// style sheet stay as they are when no skin was ever applied). Either way the widget style draws
// tick boxes and radio buttons that stand out (SkinIndicatorStyle).
void RemoveSkin();

// True once ApplySkin or AdjustSkinHsv has prepared the skin engine (it stays prepared); a failed
// preparation leaves it false, so the next call tries again.
bool SkinEngineLoaded();

// One colour moved by the tone (degrees round the hue circle; greys keep no hue) and the light
// (percent of the way to white for positive values, to black for negative ones).
QColor ShiftSkinColor(const QColor& color, int tone, int light);

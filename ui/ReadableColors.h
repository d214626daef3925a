#pragma once
#include <QColor>
#include <QPalette>

class QWidget;

// Text that stays readable on whatever the skin puts behind it: contrast as the accessibility
// guidelines measure it (WCAG 2), and the colours the windows give their own captions and cells.

// Relative luminance of a colour: 0 for black, 1 for white.
double RelativeLuminance(const QColor& color);
// Contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);
// What normal text needs: at least 4.5 to 1 against its background.
inline constexpr double ReadableContrast = 4.5;
// What the caption of a part that is switched off needs (it may look faded, as disabled text does).
inline constexpr double DimmedContrast = 3.0;

// The colour itself when it reaches the contrast on the background; otherwise the same hue made just
// dark or light enough (towards the side that reaches it, black or white at worst).
QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum = ReadableContrast);

// Text on a coloured cell: black, or white where black would not read.
QColor CellTextColor(const QColor& cellBackground);

// The colour a caption is given in a window (blue for a ticked option, black for the others, grey for
// a caption whose box is off, ...) as it shows on the palette's window colour (or, for text inside a
// text box, its base colour): the colour itself where it reads; under a skin where it would not, black
// becomes the skin's text colour, blue its link colour and any other colour a readable shade of itself.
QColor CaptionColor(const QColor& given, const QPalette& palette, QPalette::ColorRole background = QPalette::Window);

// Gives the caption (a label, a check box, a radio button) its colour, resolved as above, and resolves
// it again whenever the application's palette changes (a skin applied, shifted or removed).
void SetCaptionColor(QWidget* caption, const QColor& given);
// The colour last given with SetCaptionColor (invalid when none was given).
QColor GivenCaptionColor(const QWidget* caption);
// The colour the caption shows now (invalid when none was given).
QColor ShownCaptionColor(const QWidget* caption);

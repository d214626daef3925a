/*
 * Checks the colour helpers: the contrast ratio between two colours, ReadableOn, which keeps a
 * wanted colour or shades it until it reads on a background, the text colour for each grid cell
 * colour, and CaptionColor, which maps a caption's colour onto a palette. Each test checks results
 * against ReadableContrast or DimmedContrast, using ContrastRatio itself as the measure.
 */
#include <gtest/gtest.h>

#include <QPalette>

#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "batch/cmp2align/Cmp2AlignRun.h"
#include "ui/Colors.h"
#include "ui/ReadableColors.h"

TEST(ReadableColors, ContrastIsTheAccessibilityRatio) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    // A colour against itself gives 1:1, the lowest ratio, and swapping the two colours above
    // leaves 21:1 unchanged.
    EXPECT_NEAR(ContrastRatio(QColor(0x2d2f33), QColor(0x2d2f33)), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::blue, Qt::white), 8.59, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x777777), Qt::white), 4.48, 0.01);  // the usual just-too-light grey
}

TEST(ReadableColors, ReadableOnKeepsWhatReadsAndShadesTheRest) {
    struct Case {
        QColor wanted, background;
    };
    const Case cases[] = {
        {Qt::blue, QColor(0x2d2f33)},          // blue on the Black skin's window
        {Qt::black, QColor(0x1f2124)},         // black on a dark box
        {QColor(0x1c3150), QColor(0x6f7a88)},  // dark text on a background darkened half-way
        {Qt::white, QColor(0xf6ecd8)},         // white on a light window
    };
    for (const Case& c : cases) {
        const QColor shown = ReadableOn(c.wanted, c.background);
        EXPECT_GE(ContrastRatio(shown, c.background), ReadableContrast) << c.wanted.name().toStdString();
        // Greys have no hue, and a fallback to pure black or white has none to keep, so the hue is
        // compared only for a coloured result.
        if (c.wanted.toHsl().hslSaturation() > 0 && shown != Qt::black && shown != Qt::white) {
            // The hue stays, as near as the 8 bits of a dark shade allow.
            EXPECT_NEAR(shown.toHsl().hslHue(), c.wanted.toHsl().hslHue(), 6) << "the hue stays";
        }
    }
    // A pair that already reads comes back unchanged rather than shaded.
    EXPECT_EQ(ReadableOn(Qt::blue, Qt::white), QColor(Qt::blue));
    EXPECT_EQ(ReadableOn(Qt::black, QColor(0xdfe9f5)), QColor(Qt::black));
    // Nothing reaches 10:1 on mid grey: the better of black and white is the answer.
    EXPECT_EQ(ReadableOn(Qt::blue, QColor(0x777777), 10.0), QColor(Qt::black));
}

TEST(ReadableColors, EveryCellColourOfTheGridsKeepsItsLetterReadable) {
    // The explicit length of 13 keeps the trailing NUL in the string, so that byte is checked as a
    // letter too.
    for (const char letter : std::string("ACGTUNacgt-?\0", 13)) {
        for (GridPalette palette : {GridPalette::Window, GridPalette::Typed}) {
            const QColor cell = ColorFromColorRef(BaseCellColor(letter, palette));
            EXPECT_GE(ContrastRatio(CellTextColor(cell), cell), ReadableContrast)
                << letter << " " << cell.name().toStdString();
        }
        const QColor residue = ColorFromColorRef(ResidueCellColor(letter));
        EXPECT_GE(ContrastRatio(CellTextColor(residue), residue), ReadableContrast) << letter;
    }
    // Bright green takes black letters and pure blue takes white, whichever reads on the cell.
    EXPECT_EQ(CellTextColor(QColor(0x00FF00)), QColor(Qt::black));
    EXPECT_EQ(CellTextColor(QColor(0x0000FF)), QColor(Qt::white));  // blue cell
}

TEST(ReadableColors, CaptionColoursAreThePartsColoursWhereTheyRead) {
    const QPalette light(QColor(0xefefef), QColor(0xefefef));
    EXPECT_EQ(CaptionColor(Qt::blue, light), QColor(Qt::blue));
    EXPECT_EQ(CaptionColor(Qt::black, light), QColor(Qt::black));
    EXPECT_EQ(CaptionColor(QColor(128, 128, 128), light), QColor(128, 128, 128))
        << "a switched-off caption may be faint";
    // An invalid colour passes through as an invalid colour.
    EXPECT_EQ(CaptionColor(QColor(), light), QColor());

    // QPalette takes the button colour first and the window colour second, so 0x2d2f33 is the
    // window that the checks below measure against.
    QPalette dark(QColor(0x3a3d42), QColor(0x2d2f33));
    dark.setColor(QPalette::WindowText, QColor(0xe4e6ea));
    dark.setColor(QPalette::Text, QColor(0xd0d0d0));
    dark.setColor(QPalette::Base, QColor(0x1f2124));
    dark.setColor(QPalette::Link, QColor(0x7fb2f0));
    EXPECT_EQ(CaptionColor(Qt::black, dark), QColor(0xe4e6ea)) << "black is the skin's text";
    EXPECT_EQ(CaptionColor(Qt::blue, dark), QColor(0x7fb2f0)) << "blue is the skin's link colour";
    EXPECT_EQ(CaptionColor(Qt::black, dark, QPalette::Base), QColor(0xd0d0d0)) << "in a text box, the box's text";
    // Navy is neither black nor blue, so the test asks only that the returned colour reads on the
    // dark window.
    const QColor navy = CaptionColor(QColor(0, 0, 128), dark);
    EXPECT_GE(ContrastRatio(navy, QColor(0x2d2f33)), ReadableContrast);
    // A faint grey caption needs only the lower DimmedContrast on the dark skin, not the full
    // ReadableContrast.
    EXPECT_GE(ContrastRatio(CaptionColor(QColor(128, 128, 128), dark), QColor(0x2d2f33)), DimmedContrast);

    // A skin link too dark for its window is lightened.
    dark.setColor(QPalette::Link, QColor(0x2040a0));
    EXPECT_GE(ContrastRatio(CaptionColor(Qt::blue, dark), QColor(0x2d2f33)), ReadableContrast);
}

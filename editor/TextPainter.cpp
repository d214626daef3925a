/*
 * Draws a text's rows on a fixed-pitch grid. paintRows walks the requested rows and stops at the
 * last row TextRows holds. paintRow turns the visible cells of one row into glyphs, applying the
 * style, base colours, selection and readability shading. It fills backgrounds in runs, then draws
 * the letters, and last the underlines and strike-outs. Shaded colours are cached in shades_, so
 * each colour pair is resolved once per painter.
 */
#include "editor/TextPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <cmath>
#include <vector>

#include "model/editortext/EditorAnalyses.h"
#include "ui/Colors.h"
#include "ui/ReadableColors.h"

// The cell is as wide as the advance of 'M', and the row is as high as the line spacing rounded
// up; both are kept at least 1.
CellMetrics::CellMetrics(const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    cellWidth = std::max<qreal>(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
    rowHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    ascent = static_cast<int>(std::ceil(metrics.ascent()));
}

TextPainter::TextPainter(const TextBuffer& buffer, const TextRows& rows, const TextPaintSettings& settings,
                         QPaintDevice* device)
    : buffer_(buffer), rows_(rows), settings_(settings), device_(device), metrics_(settings.font, device) {}

void TextPainter::paintRows(QPainter& painter, std::size_t firstRow, std::size_t count, const QPointF& topLeft,
                            qreal scrollX, qreal width) const {
    const std::size_t total = rows_.RowCount();
    // The loop ends after count rows or at the last row, whichever comes first: asking for 40 rows
    // from row 95 of 100 draws rows 95 to 99.
    for (std::size_t i = 0; i < count && firstRow + i < total; ++i)
        paintRow(painter, firstRow + i, topLeft.y() + static_cast<qreal>(i) * metrics_.rowHeight, topLeft.x(), scrollX,
                 width);
}

// A letter colour shows as given where it reads on what lies behind it; where it would not (the bases'
// blue and red on a dark skin, a skin's light text on a marked cell, the bases' pure red even on white,
// at 4:1) it is shaded until it does.
QColor TextPainter::readable(const QColor& wanted, const QColor& behind) const {
    // The cache is searched linearly; a hit returns the colour found before without measuring
    // contrast again.
    for (const Shade& shade : shades_)
        if (shade.wanted == wanted.rgb() && shade.behind == behind.rgb()) return QColor::fromRgb(shade.shown);
    constexpr double kMargin = 0.2;  // as captions: a little past the minimum
    const QColor shown = ContrastRatio(wanted, behind) >= ReadableContrast
                             ? wanted
                             : ReadableOn(wanted, behind, ReadableContrast + kMargin);
    shades_.push_back({wanted.rgb(), behind.rgb(), shown.rgb()});
    return shown;
}

namespace {
// One character to draw and how it looks.
struct Glyph {
    std::size_t cell;  // from the row's start
    unsigned cells;
    char32_t code;
    QColor background;  // invalid: none
    QColor foreground;
    int variant;  // 1 bold, 2 italic
    int offset;   // pixels upwards
    bool underline;
    bool strikeOut;
};

// What a character shows: control characters as their pictures, TAB as nothing.
QString Shown(char32_t code) {
    // Blank and TAB return nothing, and the drawing loop skips an empty result.
    if (code == '\t' || code == ' ') return {};
    // Control codes map onto the pictures starting at 0x2400, so LF (0x0A) shows as 0x240A.
    if (code < 0x20) return QString(QChar(static_cast<char16_t>(0x2400 + code)));
    if (code == 0x7F) return QString(QChar(static_cast<char16_t>(0x2421)));
    return QString::fromUcs4(&code, 1);
}

QFont Variant(const QFont& base, int variant) {
    QFont font = base;
    // Bit 1 gives bold and bit 2 italic, so variant 3 is both.
    font.setBold(variant & 1);
    font.setItalic(variant & 2);
    return font;
}
}  // namespace

void TextPainter::paintRow(QPainter& painter, std::size_t row, qreal top, qreal left, qreal scrollX,
                           qreal width) const {
    const TextRows::Place place = rows_.PlaceOfRow(row);
    const std::size_t line = place.line;
    const std::size_t lineStart = buffer_.LineStart(line);
    const std::string_view text = buffer_.Line(line);
    const LineShape& shape = rows_.Shape(line);
    const qreal cw = metrics_.cellWidth;
    // Only cells in the visible width are looked at: with cell width 8, scrollX 20 and width 100,
    // that is cells 2 (floor 20/8) to 15 (ceil 120/8).
    const auto firstCell = static_cast<std::size_t>(std::max<qreal>(0.0, std::floor(scrollX / cw)));
    const auto lastCell = static_cast<std::size_t>(std::ceil((scrollX + width) / cw));
    std::size_t cell = 0;
    // OffsetOfCell gives the byte offset for the first visible cell and stores in cell the cell
    // that offset starts at, so the row is not scanned from its beginning.
    std::size_t offset = rows_.OffsetOfCell(line, place.row, firstCell, &cell);
    const std::size_t end = rows_.RowEndOffset(line, place.row);
    const std::vector<std::uint16_t>& styles = buffer_.StyleIndices();
    const auto x = [&](std::size_t atCell) { return left + static_cast<qreal>(atCell) * cw - scrollX; };

    std::vector<Glyph> glyphs;
    glyphs.reserve(lastCell - firstCell + 2);
    for (; offset < end && cell < lastCell;) {
        // A plain line is read one byte per cell; any other line is decoded by CellCharAt into
        // byte length, cell count and code.
        const CellChar c =
            shape.plain ? CellChar{1, 1, static_cast<unsigned char>(text[offset])} : CellCharAt(text, offset);
        const std::size_t position = lineStart + offset;
        // Characters outside the printed range draw nothing but still advance cell and offset, so
        // the characters inside keep their columns.
        if (position >= settings_.rangeStart && position < settings_.rangeEnd) {
            Glyph glyph{cell, c.cells, c.code, {}, settings_.text, 0, 0, false, false};
            // Styles are indexed by byte position; with no style table, each character keeps the
            // settings' text colour.
            if (!styles.empty()) {
                const CharStyle& style = buffer_.StyleOfIndex(styles[position]);
                if (style.background != kAutomaticColour) glyph.background = ColorFromColorRef(style.background);
                if (style.foreground != kAutomaticColour) glyph.foreground = ColorFromColorRef(style.foreground);
                glyph.variant = (style.effects & kBold ? 1 : 0) | (style.effects & kItalic ? 2 : 0);
                glyph.offset = style.offset;
                glyph.underline = style.effects & kUnderline;
                glyph.strikeOut = style.effects & kStrikeOut;
                // Base colouring replaces only an automatic foreground, never a colour the style
                // sets, and only for ASCII codes on lines without a header mark.
                if (style.foreground == kAutomaticColour && settings_.baseColouring && !shape.headerMark &&
                    c.code < 0x80)
                    if (const auto colour = BaseColour(static_cast<char>(c.code)))
                        glyph.foreground = ColorFromColorRef(*colour);
            } else if (settings_.baseColouring && !shape.headerMark && c.code < 0x80) {
                if (const auto colour = BaseColour(static_cast<char>(c.code)))
                    glyph.foreground = ColorFromColorRef(*colour);
            }
            // Selected characters take the highlight colours as they stand; only unselected ones
            // are shaded against their own background or the base colour.
            if (position >= settings_.selectionStart && position < settings_.selectionEnd) {
                glyph.background = settings_.highlight;
                glyph.foreground = settings_.highlightedText;
            } else {
                glyph.foreground =
                    readable(glyph.foreground, glyph.background.isValid() ? glyph.background : settings_.base);
            }
            glyphs.push_back(glyph);
        }
        cell += c.cells;
        offset += c.length;
    }
    // A selection that runs over the line's end shows one cell after its last character.
    const std::size_t lineEnd = lineStart + text.size();
    // The extra cell is drawn only when the row reached its line's end within view, the line is
    // not the text's last, and that line end lies inside the selection.
    if (offset == text.size() && cell < lastCell && lineEnd < buffer_.Size() && lineEnd >= settings_.selectionStart &&
        lineEnd < settings_.selectionEnd)
        painter.fillRect(QRectF(x(cell), top, cw, metrics_.rowHeight), settings_.highlight);

    // Neighbouring glyphs with the same background and no gap between them share one rectangle; a
    // gap left by characters outside the range starts a new run.
    for (std::size_t i = 0; i < glyphs.size();) {
        std::size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j].background == glyphs[i].background &&
               glyphs[j].cell == glyphs[j - 1].cell + glyphs[j - 1].cells)
            ++j;
        if (glyphs[i].background.isValid()) {
            const Glyph& last = glyphs[j - 1];
            painter.fillRect(
                QRectF(x(glyphs[i].cell), top, static_cast<qreal>(last.cell + last.cells - glyphs[i].cell) * cw,
                       metrics_.rowHeight),
                glyphs[i].background);
        }
        i = j;
    }
    if (glyphs.empty()) return;

    const qreal baseline = top + metrics_.ascent;
    if (shape.plain) {
        // One string per look, blanks where the other looks stand: a handful of calls per row
        // even when every letter has a colour of its own.
        struct Layer {
            QColor foreground;
            int variant;
            int offset;
            QString text;
        };
        std::vector<Layer> layers;
        const std::size_t from = glyphs.front().cell;
        // Each layer string runs from the first glyph's cell to the last, and plain lines have one
        // cell per byte, so glyph.cell - from indexes it directly: glyphs at cells 10 to 14 give
        // strings of 5 characters.
        const auto length = static_cast<qsizetype>(glyphs.back().cell + 1 - from);
        for (const Glyph& glyph : glyphs) {
            // Blanks are skipped, since every layer's string already holds a blank there.
            if (glyph.code == ' ') continue;
            Layer* layer = nullptr;
            for (Layer& candidate : layers)
                if (candidate.foreground == glyph.foreground && candidate.variant == glyph.variant &&
                    candidate.offset == glyph.offset)
                    layer = &candidate;
            if (!layer) {
                layers.push_back({glyph.foreground, glyph.variant, glyph.offset, QString(length, QLatin1Char(' '))});
                layer = &layers.back();
            }
            layer->text[static_cast<qsizetype>(glyph.cell - from)] = QLatin1Char(static_cast<char>(glyph.code));
        }
        for (const Layer& layer : layers) {
            painter.setFont(Variant(settings_.font, layer.variant));
            painter.setPen(layer.foreground);
            painter.drawText(QPointF(x(from), baseline - layer.offset), layer.text);
        }
    } else {
        // Other lines are drawn one character at a time at its own cell, so wide characters and
        // control pictures stay on the grid.
        for (const Glyph& glyph : glyphs) {
            const QString shown = Shown(glyph.code);
            if (shown.isEmpty()) continue;
            painter.setFont(Variant(settings_.font, glyph.variant));
            painter.setPen(glyph.foreground);
            painter.drawText(QPointF(x(glyph.cell), baseline - glyph.offset), shown);
        }
    }

    // Line positions come from the font on the paint device, so on a printer they follow the
    // printer's metrics.
    const QFontMetricsF fontMetrics = device_ ? QFontMetricsF(settings_.font, device_) : QFontMetricsF(settings_.font);
    for (const Glyph& glyph : glyphs) {
        if (!glyph.underline && !glyph.strikeOut) continue;
        painter.setPen(glyph.foreground);
        const qreal from = x(glyph.cell), to = from + glyph.cells * cw;
        if (glyph.underline) {
            const qreal y = baseline - glyph.offset + fontMetrics.underlinePos();
            painter.drawLine(QPointF(from, y), QPointF(to, y));
        }
        if (glyph.strikeOut) {
            // The strike-out sits above the baseline by strikeOutPos and the underline below it by
            // underlinePos, and both move up with the glyph's offset.
            const qreal y = baseline - glyph.offset - fontMetrics.strikeOutPos();
            painter.drawLine(QPointF(from, y), QPointF(to, y));
        }
    }
}

#pragma once
#include <QColor>
#include <QFont>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/editortext/TextBuffer.h"
#include "model/editortext/TextRows.h"

class QPaintDevice;
class QPainter;
class QPointF;

// How rows of a TextBuffer look: the font and its grid, the colours, what is selected.
struct TextPaintSettings {
    QFont font;
    bool baseColouring = false;  // bases in their colours, except on lines holding '>'
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    // Only the characters in this byte range are drawn (a printed part of the text).
    std::size_t rangeStart = 0;
    std::size_t rangeEnd = std::numeric_limits<std::size_t>::max();
    QColor text = Qt::black;
    QColor base = Qt::white;  // what lies behind the text: the box's colour (paper when printing)
    QColor highlight = QColor(0x30, 0x8c, 0xc6);
    QColor highlightedText = Qt::white;
};

// The grid of a fixed-pitch font: every cell is as wide as one character.
struct CellMetrics {
    // On a device (a printer) of its own resolution, or on the screen without one.
    explicit CellMetrics(const QFont& font, QPaintDevice* device = nullptr);
    qreal cellWidth;
    int rowHeight;
    int ascent;
};

// Draws rows of a text as a grid of cells. Only the cells inside the given width are looked at,
// so a row of millions of letters costs no more than a short one.
class TextPainter {
public:
    TextPainter(const TextBuffer& buffer, const TextRows& rows, const TextPaintSettings& settings,
                QPaintDevice* device = nullptr);

    const CellMetrics& metrics() const { return metrics_; }
    // Draws rows firstRow .. firstRow + count - 1 from topLeft down; cell 0 of each row lies at
    // topLeft.x() - scrollX, and cells are drawn while they lie inside width.
    void paintRows(QPainter& painter, std::size_t firstRow, std::size_t count, const QPointF& topLeft, qreal scrollX,
                   qreal width) const;

private:
    void paintRow(QPainter& painter, std::size_t row, qreal top, qreal left, qreal scrollX, qreal width) const;
    QColor readable(const QColor& wanted, const QColor& behind) const;

    const TextBuffer& buffer_;
    const TextRows& rows_;
    const TextPaintSettings& settings_;
    QPaintDevice* device_;
    CellMetrics metrics_;
    struct Shade {
        QRgb wanted, behind, shown;
    };
    mutable std::vector<Shade> shades_;  // the few colour pairs of a paint, resolved once each
};

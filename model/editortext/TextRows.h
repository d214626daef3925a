#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "model/editortext/TextBuffer.h"

// The rows in which a fixed-pitch view shows a TextBuffer: one row per line, or, with wrapping,
// each line cut into rows of at most a given number of cells. Only the lines a change touched are
// measured again, so a view of a large file stays quick while it is edited.
//
// Cells: every character takes one cell, except East Asian wide characters (two) and TAB (four).
// A byte that starts no valid UTF-8 sequence is a character of its own (shown as Latin-1).

struct CellChar {
    std::size_t length = 0;  // bytes
    unsigned cells = 0;
    char32_t code = 0;
};
// The character at offset of a line (which holds no line end).
CellChar CellCharAt(std::string_view line, std::size_t offset);

struct LineShape {
    std::size_t cells = 0;
    bool plain = true;         // printable ASCII only: one byte per cell
    bool headerMark = false;   // holds '>'
};
LineShape ShapeOfLine(std::string_view line);

class TextRows {
public:
    explicit TextRows(const TextBuffer& buffer);

    // Measures every line again.
    void Reset();
    // Measures the lines a change of the buffer touched.
    void Update(const TextBuffer::Change& change);

    // Wrapping at columns cells per row; 0 shows each line on one row.
    void SetWrapColumns(std::size_t columns);
    std::size_t WrapColumns() const { return columns_; }

    std::size_t RowCount() const;
    std::size_t FirstRow(std::size_t line) const;
    std::size_t RowsOf(std::size_t line) const;
    struct Place {
        std::size_t line = 0;
        std::size_t row = 0;  // within the line
    };
    // The line and the row within it of a row of the view (the last row for a row past the end).
    Place PlaceOfRow(std::size_t row) const;
    // Cells of the widest line.
    std::size_t WidestLine() const { return widest_; }
    const LineShape& Shape(std::size_t line) const { return shapes_[line]; }

    // Offset within its line where a row of the line starts, and where it ends.
    std::size_t RowStartOffset(std::size_t line, std::size_t row) const;
    std::size_t RowEndOffset(std::size_t line, std::size_t row) const;
    // Row of the view and cell within that row where the caret at position stands. A position at
    // the seam of two wrapped rows stands at the start of the later row, except at the line's end.
    struct Spot {
        std::size_t row = 0;
        std::size_t cell = 0;
    };
    Spot SpotOf(std::size_t position) const;
    // The caret position nearest to a cell (fractional: a click in a character's right half lands
    // after it) of a row of the view.
    std::size_t PositionAt(std::size_t row, double cell) const;
    // The offset in the line's row that holds a cell, and the cell at which that character starts:
    // for drawing a window of a long row.
    std::size_t OffsetOfCell(std::size_t line, std::size_t row, std::size_t cell, std::size_t* startCell) const;

private:
    void measure(std::size_t first, std::size_t count);
    void recount();
    // Rows of a line that is not plain: offsets where each row starts.
    std::vector<std::size_t> rowStarts(std::size_t line) const;

    const TextBuffer& buffer_;
    std::vector<LineShape> shapes_;
    std::vector<std::size_t> rowsBefore_;  // with wrapping: rows of lines 0..i-1, one entry per line + 1
    std::size_t columns_ = 0;
    std::size_t widest_ = 0;
};

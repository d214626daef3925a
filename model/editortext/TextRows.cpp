/*
 * Measures each line of a TextBuffer in cells and maps between byte positions and the rows and
 * cells of a fixed-pitch view. ShapeOfLine records every line's width in a LineShape; Update
 * re-measures only the lines a change names, and recount then rebuilds the widest width and, when
 * wrapping, a running total of rows per line. Plain lines are wrapped by arithmetic; other lines
 * are wrapped by walking their characters with CellCharAt. Update must be called after every
 * buffer change, and before any query, so that shapes_ keeps one entry per buffer line.
 */
#include "model/editortext/TextRows.h"

#include <algorithm>
#include <cmath>

#include "model/files/FastaHeaderLine.h"

namespace {
bool IsWide(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
           (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

// Printable ASCII; such a byte is always one character of one cell.
bool IsPlainByte(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }
}  // namespace

CellChar CellCharAt(std::string_view line, std::size_t offset) {
    CellChar c;
    // Past the line's end the result has length 0 and cells 0.
    if (offset >= line.size()) return c;
    const auto byte = static_cast<unsigned char>(line[offset]);
    c.length = CharacterLength(line, offset);
    if (c.length == 1) {
        c.code = byte;
    } else {
        // A valid UTF-8 sequence of 2 to 4 bytes.
        static constexpr unsigned char leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
        // The lead byte keeps only its payload bits, picked by the sequence length; each
        // continuation byte then adds its low six bits.
        char32_t code = byte & leadMask[c.length];
        for (std::size_t i = 1; i < c.length; ++i)
            code = (code << 6) | (static_cast<unsigned char>(line[offset + i]) & 0x3F);
        c.code = code;
    }
    // A byte that starts no valid sequence keeps its own value as code, so it is measured like the
    // Latin-1 character of that value.
    c.cells = c.code == '\t' ? 4 : IsWide(c.code) ? 2 : 1;
    return c;
}

LineShape ShapeOfLine(std::string_view line) {
    LineShape shape;
    shape.headerMark = HoldsHeaderMark(line);
    std::size_t i = 0;
    while (i < line.size() && IsPlainByte(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) {
        shape.cells = line.size();
        return shape;
    }
    shape.plain = false;
    shape.cells = i;
    while (i < line.size()) {
        const CellChar c = CellCharAt(line, i);
        shape.cells += c.cells;
        i += c.length;
    }
    return shape;
}

TextRows::TextRows(const TextBuffer& buffer) : buffer_(buffer) { Reset(); }

void TextRows::Reset() {
    shapes_.assign(buffer_.LineCount(), LineShape{});
    measure(0, shapes_.size());
    recount();
}

void TextRows::Update(const TextBuffer::Change& change) {
    // Before the change shapes_ should hold the new line count plus the line ends removed minus
    // those inserted; any other count means the shapes are out of step, and everything is measured
    // again.
    if (change.whole || shapes_.size() != buffer_.LineCount() + change.linesRemoved - change.linesInserted) {
        Reset();
        return;
    }
    const auto first = shapes_.begin() + static_cast<std::ptrdiff_t>(change.firstLine);
    // Lines after firstLine that lost their line end are dropped and blank entries are made for
    // new ones. Joining two lines (linesRemoved 1, linesInserted 0) erases one entry and
    // re-measures only firstLine.
    shapes_.erase(first + 1, first + 1 + static_cast<std::ptrdiff_t>(change.linesRemoved));
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(change.firstLine) + 1, change.linesInserted,
                   LineShape{});
    measure(change.firstLine, change.linesInserted + 1);
    recount();
}

void TextRows::SetWrapColumns(std::size_t columns) {
    if (columns == columns_) return;
    columns_ = columns;
    recount();
}

void TextRows::measure(std::size_t first, std::size_t count) {
    for (std::size_t line = first; line < first + count && line < shapes_.size(); ++line)
        shapes_[line] = ShapeOfLine(buffer_.Line(line));
}

std::vector<std::size_t> TextRows::rowStarts(std::size_t line) const {
    const std::string_view text = buffer_.Line(line);
    std::vector<std::size_t> starts{0};
    std::size_t cell = 0;
    for (std::size_t i = 0; i < text.size();) {
        const CellChar c = CellCharAt(text, i);
        // A break comes before a character that would overflow the row, but never on an empty row,
        // so a character wider than the columns (a TAB with 2 columns) takes a row of its own and
        // the walk always advances.
        if (cell > 0 && cell + c.cells > columns_) {
            starts.push_back(i);
            cell = 0;
        }
        cell += c.cells;
        i += c.length;
    }
    return starts;
}

void TextRows::recount() {
    widest_ = 0;
    for (const LineShape& shape : shapes_) widest_ = std::max(widest_, shape.cells);
    rowsBefore_.clear();
    if (columns_ == 0) return;
    rowsBefore_.resize(shapes_.size() + 1);
    std::size_t rows = 0;
    for (std::size_t line = 0; line < shapes_.size(); ++line) {
        rowsBefore_[line] = rows;
        const LineShape& shape = shapes_[line];
        // A line that fits, including an empty one, takes one row. A plain line needs cells
        // divided by columns rounded up: 25 cells in 10 columns give 3 rows.
        if (shape.cells <= columns_)
            rows += 1;
        else if (shape.plain)
            rows += (shape.cells + columns_ - 1) / columns_;
        else
            rows += rowStarts(line).size();
    }
    rowsBefore_[shapes_.size()] = rows;
}

std::size_t TextRows::RowCount() const { return columns_ == 0 ? shapes_.size() : rowsBefore_.back(); }

std::size_t TextRows::FirstRow(std::size_t line) const { return columns_ == 0 ? line : rowsBefore_[line]; }

std::size_t TextRows::RowsOf(std::size_t line) const {
    return columns_ == 0 ? 1 : rowsBefore_[line + 1] - rowsBefore_[line];
}

TextRows::Place TextRows::PlaceOfRow(std::size_t row) const {
    // The buffer always has a line, so RowCount() is at least 1 and the subtraction cannot wrap.
    row = std::min(row, RowCount() - 1);
    if (columns_ == 0) return {row, 0};
    const auto after = std::upper_bound(rowsBefore_.begin(), rowsBefore_.end() - 1, row);
    const auto line = static_cast<std::size_t>(after - rowsBefore_.begin()) - 1;
    return {line, row - rowsBefore_[line]};
}

std::size_t TextRows::RowStartOffset(std::size_t line, std::size_t row) const {
    if (row == 0 || columns_ == 0) return 0;
    const LineShape& shape = shapes_[line];
    // In a plain line cells equal bytes, so a cell count is also an offset.
    if (shape.plain) return std::min(row * columns_, shape.cells);
    const std::vector<std::size_t> starts = rowStarts(line);
    return row < starts.size() ? starts[row] : buffer_.Line(line).size();
}

std::size_t TextRows::RowEndOffset(std::size_t line, std::size_t row) const {
    if (row + 1 >= RowsOf(line)) return buffer_.Line(line).size();
    return RowStartOffset(line, row + 1);
}

TextRows::Spot TextRows::SpotOf(std::size_t position) const {
    const std::size_t line = buffer_.LineOf(position);
    const std::string_view text = buffer_.Line(line);
    // A position on the CR of a CR LF is clipped to the line's end.
    const std::size_t offset = std::min(position - buffer_.LineStart(line), text.size());
    const LineShape& shape = shapes_[line];
    const std::size_t rows = RowsOf(line);
    std::size_t row = 0, rowStart = 0;
    if (rows > 1) {
        if (shape.plain) {
            // The cap keeps the line's end on the last row: 20 cells in 10 columns give 2 rows,
            // and offset 20 lands on row 1 at cell 10, not on a row 2.
            row = std::min(offset / columns_, rows - 1);
            rowStart = row * columns_;
        } else {
            const std::vector<std::size_t> starts = rowStarts(line);
            // An offset equal to a row start finds that start, so it belongs to the later row.
            row = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
            rowStart = starts[row];
        }
    }
    std::size_t cell = offset - rowStart;
    if (!shape.plain) {
        cell = 0;
        for (std::size_t i = rowStart; i < offset;) {
            const CellChar c = CellCharAt(text, i);
            cell += c.cells;
            i += c.length;
        }
    }
    return {FirstRow(line) + row, cell};
}

std::size_t TextRows::OffsetOfCell(std::size_t line, std::size_t row, std::size_t cell, std::size_t* startCell) const {
    const std::string_view text = buffer_.Line(line);
    const std::size_t from = RowStartOffset(line, row);
    const std::size_t end = RowEndOffset(line, row);
    if (shapes_[line].plain) {
        const std::size_t offset = std::min(from + cell, end);
        if (startCell) *startCell = offset - from;
        return offset;
    }
    std::size_t at = 0;
    std::size_t i = from;
    while (i < end) {
        const CellChar c = CellCharAt(text, i);
        // Stops at the character covering cell; for a cell past the row the row's end is returned,
        // with startCell at the row's total cells.
        if (at + c.cells > cell) break;
        at += c.cells;
        i += c.length;
    }
    if (startCell) *startCell = at;
    return i;
}

std::size_t TextRows::PositionAt(std::size_t row, double cell) const {
    const Place place = PlaceOfRow(row);
    const std::size_t lineStart = buffer_.LineStart(place.line);
    const std::string_view text = buffer_.Line(place.line);
    const std::size_t from = RowStartOffset(place.line, place.row);
    const std::size_t end = RowEndOffset(place.line, place.row);
    if (cell <= 0) return lineStart + from;
    if (shapes_[place.line].plain) {
        // lround puts the caret at the nearer character boundary, with halves going up: cell 2.5
        // lands after the third character.
        const auto offset = from + static_cast<std::size_t>(std::lround(cell));
        return lineStart + std::min(offset, end);
    }
    double at = 0;
    std::size_t i = from;
    while (i < end) {
        const CellChar c = CellCharAt(text, i);
        // The caret goes before a character when the cell lies left of its middle: for a leading
        // TAB, cell 1.9 gives its start and cell 2 the position after it.
        if (cell < at + c.cells / 2.0) break;
        at += c.cells;
        i += c.length;
    }
    return lineStart + i;
}

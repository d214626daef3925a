/*
 * Carries out formatting, undo, unit conversion and printing for one SequenceTextView, attached
 * once by Attach; while no box is attached, each call does nothing or returns false, 0 or an empty
 * name. With a selection, style changes go to the selected characters in the box's buffer. Without
 * one, bold, italic, underline and strike-out go to the whole box's font. Style reads come from
 * the selection's first character or from the one before the caret. Print and RenderToBoard both
 * paint through PaintRange, which wraps the text at the target area's width.
 */
#include "editor/RichEditHelper.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <functional>

#include "editor/SequenceTextView.h"
#include "editor/TextPainter.h"
#include "model/editortext/TextRows.h"

bool RichEditHelper::Attach(SequenceTextView* box) {
    // A second Attach, or a null box, is refused: the helper stays with its first box.
    if (box_ || !box) return false;
    box_ = box;
    return true;
}

bool RichEditHelper::hasSelection() const { return box_ && box_->hasSelection(); }

namespace {
// The style of the selection: of its first character, or of the character before the caret.
CharStyle SelectionStyle(const SequenceTextView& box) {
    if (box.hasSelection()) return box.buffer().StyleAt(box.selectionStart());
    const std::size_t caret = box.cursorPosition();
    // With the caret at 0 there is no character before it, so the first one is read.
    return box.buffer().StyleAt(caret > 0 ? caret - 1 : 0);
}

void ApplyToSelection(SequenceTextView& box, const StyleChange& change) {
    box.buffer().ApplyStyle(box.selectionStart(), box.selectionEnd() - box.selectionStart(), change);
    box.viewport()->update();
}

// MulDiv: a * b / c rounded half away from zero.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const double exact = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
    // Rounding is half away from zero: 7 * 3 / 2 = 10.5 gives 11, and -10.5 gives -11; a zero
    // divisor gives -1.
    return static_cast<int>(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
}

int ScreenDpi(int dotsPerInch, bool vertical) {
    // A positive dpi is used as given; otherwise the primary screen's logical dpi in that
    // direction, or 96 without a screen.
    if (dotsPerInch > 0) return dotsPerInch;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 96;
    return static_cast<int>(std::lround(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX()));
}
}  // namespace

void RichEditHelper::setEffect(std::uint8_t effect, bool on) {
    if (!box_) return;
    if (hasSelection()) {
        // With a selection only its characters change; the box's font stays.
        ApplyToSelection(*box_, StyleChange().SetEffects(effect, on ? effect : 0));
        return;
    }
    QFont font = box_->font();
    if (effect == kBold) font.setBold(on);
    if (effect == kItalic) font.setItalic(on);
    if (effect == kUnderline) font.setUnderline(on);
    if (effect == kStrikeOut) font.setStrikeOut(on);
    box_->setFont(font);
}

bool RichEditHelper::hasEffect(std::uint8_t effect) const {
    if (!box_) return false;
    // An effect counts when the selection's style has it or the box's font does.
    if (SelectionStyle(*box_).effects & effect) return true;
    const QFont font = box_->font();
    return (effect == kBold && font.bold()) || (effect == kItalic && font.italic()) ||
           (effect == kUnderline && font.underline()) || (effect == kStrikeOut && font.strikeOut());
}

void RichEditHelper::SetBold(bool on) { setEffect(kBold, on); }
void RichEditHelper::SetItalic(bool on) { setEffect(kItalic, on); }
void RichEditHelper::SetUnderline(bool on) { setEffect(kUnderline, on); }
void RichEditHelper::SetStrikeOut(bool on) { setEffect(kStrikeOut, on); }
void RichEditHelper::SetProtected(bool on) {
    // The font path has no protected flag, so without a selection nothing changes.
    if (hasSelection()) setEffect(kProtected, on);
}
bool RichEditHelper::IsBold() const { return hasEffect(kBold); }
bool RichEditHelper::IsItalic() const { return hasEffect(kItalic); }
bool RichEditHelper::IsUnderline() const { return hasEffect(kUnderline); }
bool RichEditHelper::IsStrikeOut() const { return hasEffect(kStrikeOut); }
bool RichEditHelper::IsProtected() const { return hasEffect(kProtected); }

void RichEditHelper::SetFontSize(int points) {
    if (!box_ || points <= 0) return;
    QFont font = box_->font();
    font.setPointSize(points);
    box_->setFont(font);
}

int RichEditHelper::GetFontSize() const { return box_ ? box_->font().pointSize() : 0; }

void RichEditHelper::SetFontName(const QString& face) {
    if (!box_) return;
    QFont font = box_->font();
    font.setFamilies({face});
    box_->setFont(font);
}

QString RichEditHelper::GetFontName() const { return box_ ? box_->font().family() : QString(); }

void RichEditHelper::SetTextColour(std::uint32_t colour) {
    if (hasSelection()) ApplyToSelection(*box_, StyleChange().SetForeground(colour));
}

std::uint32_t RichEditHelper::GetTextColour() const { return box_ ? SelectionStyle(*box_).foreground : 0; }

void RichEditHelper::SetOffset(int pixels) {
    // The offset is held to -100..100 pixels before it is narrowed to 16 bits.
    if (hasSelection())
        ApplyToSelection(*box_, StyleChange().SetOffset(static_cast<std::int16_t>(std::clamp(pixels, -100, 100))));
}

int RichEditHelper::GetOffset() const { return box_ ? SelectionStyle(*box_).offset : 0; }

void RichEditHelper::SetSelectionBackColour(std::uint32_t colour) {
    if (hasSelection()) ApplyToSelection(*box_, StyleChange().SetBackground(colour));
}

std::uint32_t RichEditHelper::GetSelectionBackColour() const { return box_ ? SelectionStyle(*box_).background : 0; }

void RichEditHelper::Undo() {
    if (box_) box_->undo();
}
void RichEditHelper::Redo() {
    if (box_) box_->redo();
}
bool RichEditHelper::CanUndo() const { return box_ && box_->canUndo(); }
bool RichEditHelper::CanRedo() const { return box_ && box_->canRedo(); }

bool RichEditHelper::SetUndoLimit(int n) {
    // A negative limit is refused and answers false.
    if (!box_ || n < 0) return false;
    box_->buffer().SetUndoLimit(n);
    return true;
}

int RichEditHelper::PointsToTwips(int points, int dotsPerInch) {
    // At 96 dpi, 12 points: MulDiv(12, 96, 72) = 16, times 15 gives 240 twips.
    return MulDiv(points, ScreenDpi(dotsPerInch, true), 72) * 15;
}

int RichEditHelper::TwipsToPoints(int twips, int dotsPerInch) {
    // Twips are divided by 15 in whole numbers first, dropping any remainder: 240 twips at 96 dpi
    // give 16, then 16 * 72 / 96 = 12 points.
    return MulDiv(twips / 15, 72, ScreenDpi(dotsPerInch, true));
}

int RichEditHelper::PixelsToTwips(int pixels, int dotsPerInch) {
    // The horizontal dpi is used here: 96 pixels at 96 dpi give 1440 twips.
    return MulDiv(pixels, 1440, ScreenDpi(dotsPerInch, false));
}

namespace {
// Draws the rows that hold first .. last, wrapped at the area's width, page by page; newPage, when
// given, starts the next page and answers false when it cannot.
bool PaintRange(const SequenceTextView& box, QPainter& painter, const QRectF& area, std::size_t first, std::size_t last,
                const std::function<bool()>& newPage) {
    const TextBuffer& buffer = box.buffer();
    TextPaintSettings settings = box.paintSettings();
    // Paper is white whatever the skin: black text, the marks' and bases' own colours.
    settings.text = Qt::black;
    settings.base = Qt::white;
    settings.rangeStart = std::min(first, buffer.Size());
    // last is inclusive, so the end is last + 1; both ends are held to the buffer's size and
    // TextEnd runs to its end. An empty or inverted range draws nothing and answers true.
    settings.rangeEnd = last == RichEditHelper::TextEnd ? buffer.Size() : std::min(last + 1, buffer.Size());
    if (settings.rangeStart >= settings.rangeEnd) return true;
    const CellMetrics metrics(settings.font, painter.device());
    TextRows rows(buffer);
    // The wrap width is the number of whole cells that fit across the area, at least one, measured
    // for the target device.
    rows.SetWrapColumns(static_cast<std::size_t>(std::max(1.0, std::floor(area.width() / metrics.cellWidth))));
    const TextPainter textPainter(buffer, rows, settings, painter.device());
    // Pages hold whole rows: an area 1000 units high with 18-unit rows gives 55 rows a page, so
    // rows 0 to 120 are drawn from rows 0, 55 and 110.
    const std::size_t perPage = static_cast<std::size_t>(std::max(1.0, std::floor(area.height() / metrics.rowHeight)));
    const std::size_t firstRow = rows.SpotOf(settings.rangeStart).row;
    const std::size_t lastRow = rows.SpotOf(settings.rangeEnd - 1).row;
    for (std::size_t row = firstRow; row <= lastRow; row += perPage) {
        if (row != firstRow) {
            // Without newPage only the first page's rows are drawn; a new page that cannot be
            // started stops printing with false.
            if (!newPage) break;
            if (!newPage()) return false;
        }
        textPainter.paintRows(painter, row, std::min(perPage, lastRow + 1 - row), area.topLeft(), 0, area.width());
    }
    return true;
}
}  // namespace

bool RichEditHelper::Print(QPagedPaintDevice& printer, std::size_t first, std::size_t last) const {
    if (!box_) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The paint rectangle is moved to start at 0,0, so only its size shapes the area.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.logicalDpiX()).translated(
        -printer.pageLayout().paintRectPixels(printer.logicalDpiX()).topLeft());
    const bool printed = PaintRange(*box_, painter, area, first, last, [&] { return printer.newPage(); });
    return painter.end() && printed;
}

bool RichEditHelper::RenderToBoard(QPaintDevice& board, const QRect& hundredthsOfInch, std::size_t first,
                                   std::size_t last) const {
    if (!box_) return false;
    QPainter painter;
    if (!painter.begin(&board)) return false;
    // The rectangle in hundredths of an inch becomes device units: at 96 dpi a width of 100 is 96
    // units.
    const qreal x = board.logicalDpiX() / 100.0, y = board.logicalDpiY() / 100.0;
    const QRectF area(hundredthsOfInch.left() * x, hundredthsOfInch.top() * y, hundredthsOfInch.width() * x,
                      hundredthsOfInch.height() * y);
    // Clipping keeps the drawing inside the given rectangle, and with no newPage only the rows of
    // one page are drawn.
    painter.setClipRect(area);
    PaintRange(*box_, painter, area, first, last, {});
    return painter.end();
}

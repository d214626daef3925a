/*
 * A scrolling, fixed-pitch view over a byte TextBuffer whose line ends are CR LF. The view keeps
 * the caret (cursor_) and anchor_ as byte offsets, and the selection runs between them. TextRows
 * maps those offsets to rows and cells, with or without wrapping. Every edit goes through
 * replaceRange into the buffer. The buffer's change listener then runs onBufferChange, which
 * updates the rows, moves the caret and anchor, and refreshes the scroll bars and the painting.
 * Drawing is handed to TextPainter. TextOfBytes and BytesOfText convert between the buffer's bytes
 * and the clipboard's text.
 */
#include "editor/SequenceTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <cmath>

#include "editor/TextPainter.h"

// Turns buffer bytes into display text: ASCII runs are copied, each CR LF becomes one '\n', and
// any other byte sequence is decoded by CellCharAt. For example, "AC\r\nG" gives "AC\nG".
QString TextOfBytes(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII (the whole of most sequence files) are taken at once.
        std::size_t run = i;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80 && bytes[run] != '\r') ++run;
        if (run > i) {
            text += QLatin1StringView(bytes.data() + i, static_cast<qsizetype>(run - i));
            i = run;
            continue;
        }
        // A lone '\r' (not followed by '\n') is not collapsed here and falls through to CellCharAt
        // like any non-ASCII byte.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += QLatin1Char('\n');
            i += 2;
            continue;
        }
        const CellChar c = CellCharAt(bytes, i);
        const char32_t code = c.code;
        text += QString::fromUcs4(&code, 1);
        i += c.length;
    }
    return text;
}

// Goes the other way: the text is encoded as UTF-8 and its line ends are put into the buffer's CR
// LF form.
std::string BytesOfText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return WithCrLfLineEnds(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

SequenceTextView::SequenceTextView(QWidget* parent) : QAbstractScrollArea(parent), rows_(buffer_) {
    // The listener is removed again in the destructor, so the buffer keeps no callback into this
    // view once the view is being destroyed.
    buffer_.SetChangeListener([this](const TextBuffer::Change& change) { onBufferChange(change); });
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    // Computes the cell width and row height before anything measures or lays out rows.
    fontChanged();
}

SequenceTextView::~SequenceTextView() { buffer_.SetChangeListener({}); }

// --- Text -------------------------------------------------------------------------------------

std::string SequenceTextView::setText(std::string bytes) {
    // Returns the previous bytes; the caret, the selection and both scroll bars go back to the
    // start.
    std::string old = buffer_.SetText(std::move(bytes));
    cursor_ = anchor_ = 0;
    haveDesiredCell_ = false;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    emit selectionChanged();
    return old;
}

void SequenceTextView::replaceAll(std::string_view bytes) {
    // The caret returns to 0 only when the buffer accepted the replacement.
    if (replaceRange(0, buffer_.Size(), bytes, false)) setCursorPosition(0);
}

void SequenceTextView::insertText(std::string_view bytes) {
    // Typed or pasted text from other programs gets CR LF line ends here; bytes pasted from this
    // view's own format skip this.
    replaceRange(selectionStart(), selectionEnd(), WithCrLfLineEnds(bytes), false);
}

// Requires start <= end. When the buffer refuses the edit, the view beeps and the caret stays
// where it is. On success the caret lands after the new text: replacing 3 .. 5 with "ACG" puts it
// at 6. typing is true only for typeText.
bool SequenceTextView::replaceRange(std::size_t start, std::size_t end, std::string_view text, bool typing) {
    if (!buffer_.Replace(start, end - start, text, typing)) {
        QApplication::beep();
        return false;
    }
    moveCursor(start + text.size(), false);
    return true;
}

void SequenceTextView::onBufferChange(const TextBuffer::Change& change) {
    rows_.Update(change);
    // Positions after the change move with the text; positions inside it go to its end.
    const auto moved = [&](std::size_t p) {
        // A whole-text change sends both the caret and the anchor to 0.
        if (change.whole) return std::size_t{0};
        if (p <= change.position) return p;
        if (p >= change.position + change.removed) return p - change.removed + change.inserted;
        return change.position + change.inserted;
    };
    // For a change at 10 that removes 4 bytes and inserts 2: 20 becomes 18, 12 (inside the change)
    // becomes 12, and 10 stays 10. The clamp keeps both offsets within the new size.
    cursor_ = std::min(moved(cursor_), buffer_.Size());
    anchor_ = std::min(moved(anchor_), buffer_.Size());
    updateScrollBars();
    viewport()->update();
    emit textChanged();
}

std::string SequenceTextView::selectedText() const {
    return std::string(buffer_.Slice(selectionStart(), selectionEnd() - selectionStart()));
}

// --- Caret and selection ------------------------------------------------------------------------

void SequenceTextView::setSelection(std::size_t anchor, std::size_t position) {
    // A position that is no boundary (the round trip PreviousBoundary→NextBoundary does not come
    // back to it) moves back to the previous boundary. For example, with "\r\n" at 5 .. 6, a
    // position of 6 gives Previous 5 and Next 7, so it becomes 5.
    const auto snapped = [&](std::size_t p) {
        p = std::min(p, buffer_.Size());
        // Never between the CR and LF of a line end or inside a UTF-8 sequence.
        return buffer_.NextBoundary(buffer_.PreviousBoundary(p)) == p ? p : buffer_.PreviousBoundary(p);
    };
    anchor_ = snapped(anchor);
    cursor_ = snapped(position);
    haveDesiredCell_ = false;
    // A new selection ends undo merging, so typing after it starts a fresh undo step.
    buffer_.BreakUndoMerge();
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    emit selectionChanged();
}

// Unlike setSelection, this neither scrolls to the caret nor resets the remembered column.
void SequenceTextView::selectAll() {
    anchor_ = 0;
    cursor_ = buffer_.Size();
    viewport()->update();
    emit selectionChanged();
}

// extend keeps the anchor, so the selection grows. keepColumn keeps the remembered cell across
// vertical moves. This path does no boundary snapping, unlike setSelection.
void SequenceTextView::moveCursor(std::size_t position, bool extend, bool keepColumn) {
    cursor_ = std::min(position, buffer_.Size());
    if (!extend) anchor_ = cursor_;
    if (!keepColumn) haveDesiredCell_ = false;
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    emit selectionChanged();
}

// --- View -------------------------------------------------------------------------------------

qreal SequenceTextView::cellWidth() const { return cellWidth_; }
int SequenceTextView::rowHeight() const { return rowHeight_; }

// At least one row, even when the viewport is shorter than a row.
int SequenceTextView::visibleRows() const { return std::max(1, viewport()->height() / rowHeight_); }

// The vertical scroll bar counts rows, so its value is the index of the top row.
std::size_t SequenceTextView::firstVisibleRow() const { return static_cast<std::size_t>(verticalScrollBar()->value()); }

void SequenceTextView::setWrapping(bool on) {
    if (wrapping_ == on) return;
    wrapping_ = on;
    horizontalScrollBar()->setValue(0);
    updateWrapColumns();
    ensureCursorVisible();
    viewport()->update();
}

void SequenceTextView::setBaseColouring(bool on) {
    baseColouring_ = on;
    viewport()->update();
}

void SequenceTextView::fontChanged() {
    const CellMetrics metrics(font());
    cellWidth_ = metrics.cellWidth;
    rowHeight_ = metrics.rowHeight;
    updateWrapColumns();
    viewport()->update();
}

void SequenceTextView::updateWrapColumns() {
    // Cells that fit between the two margins, at least 1. For example, 405 px left after the
    // margins at 8 px per cell gives 50 columns. When wrapping is off, 0 is passed, which leaves
    // lines unwrapped.
    const auto columns =
        static_cast<std::size_t>(std::max(1.0, std::floor((viewport()->width() - 2 * Margin) / cellWidth_)));
    rows_.SetWrapColumns(wrapping_ ? columns : 0);
    updateScrollBars();
}

void SequenceTextView::updateScrollBars() {
    const int visible = visibleRows();
    const auto rowCount = static_cast<long long>(rows_.RowCount());
    QScrollBar* vertical = verticalScrollBar();
    // With 100 rows and 30 visible, the range is 0 .. 70, so the last row can reach the bottom and
    // no further.
    vertical->setRange(0, static_cast<int>(std::max<long long>(0, rowCount - visible)));
    vertical->setPageStep(visible);
    QScrollBar* horizontal = horizontalScrollBar();
    if (wrapping_) {
        horizontal->setRange(0, 0);
    } else {
        // One cell more than the widest line leaves room for the caret after the line's last
        // character. The pixel range is capped at INT_MAX / 2 for the int scroll bar.
        const double width = static_cast<double>(rows_.WidestLine() + 1) * cellWidth_ + 2 * Margin;
        horizontal->setRange(
            0, static_cast<int>(std::min<double>(INT_MAX / 2, std::max(0.0, width - viewport()->width()))));
        horizontal->setPageStep(viewport()->width());
        horizontal->setSingleStep(static_cast<int>(std::ceil(cellWidth_)));
    }
}

void SequenceTextView::scrollToColumn(std::size_t column) {
    constexpr std::size_t context = 5;  // cells left of the column, so its neighbours show too
    // The -1 treats column as counted from 1: column 20 scrolls to cell 14, and columns up to 5
    // scroll to 0.
    const std::size_t cell = column > context ? column - 1 - context : 0;
    horizontalScrollBar()->setValue(static_cast<int>(std::min<double>(INT_MAX / 2, std::floor(cell * cellWidth_))));
}

QRect SequenceTextView::caretRect(std::size_t position) const {
    const TextRows::Spot spot = rows_.SpotOf(std::min(position, buffer_.Size()));
    const double x = Margin + spot.cell * cellWidth_ - horizontalScrollBar()->value();
    const auto y = (static_cast<long long>(spot.row) - verticalScrollBar()->value()) * rowHeight_;
    // A 2-pixel bar one row high in viewport coordinates. It can lie outside the viewport when the
    // position is scrolled away.
    return QRect(static_cast<int>(std::floor(x)), static_cast<int>(y), 2, rowHeight_);
}

void SequenceTextView::ensureCursorVisible() {
    const TextRows::Spot spot = rows_.SpotOf(cursor_);
    QScrollBar* vertical = verticalScrollBar();
    const auto row = static_cast<long long>(spot.row);
    // Scrolls only as far as needed, to put the caret's row at the top or at the bottom edge.
    if (row < vertical->value()) vertical->setValue(static_cast<int>(row));
    else if (row >= vertical->value() + visibleRows()) vertical->setValue(static_cast<int>(row - visibleRows() + 1));
    if (!wrapping_) {
        QScrollBar* horizontal = horizontalScrollBar();
        const double x = spot.cell * cellWidth_;
        // The caret counts as visible up to 2 cells before the right margin. Scrolling left or
        // right then adds 8 cells of context around it.
        const double width = viewport()->width() - 2 * Margin - 2 * cellWidth_;
        if (x < horizontal->value()) horizontal->setValue(static_cast<int>(std::max(0.0, x - 8 * cellWidth_)));
        else if (x > horizontal->value() + width)
            horizontal->setValue(static_cast<int>(std::min<double>(INT_MAX / 2, x - width + 8 * cellWidth_)));
    }
}

std::size_t SequenceTextView::positionAt(const QPoint& point) const {
    // Above the viewport, -1 is used because integer division truncates toward zero: y = -5 with
    // 20-pixel rows would give row 0 of the view instead of the row above it.
    const long long row = verticalScrollBar()->value() + (point.y() < 0 ? -1 : point.y() / rowHeight_);
    if (row < 0) return 0;
    // Rows past the last one map to the end of the text. The cell is fractional, and
    // TextRows::PositionAt decides how it rounds.
    if (row >= static_cast<long long>(rows_.RowCount())) return buffer_.Size();
    const double cell = (point.x() - Margin + horizontalScrollBar()->value()) / cellWidth_;
    return rows_.PositionAt(static_cast<std::size_t>(row), cell);
}

TextPaintSettings SequenceTextView::paintSettings() const {
    TextPaintSettings settings;
    settings.font = font();
    settings.baseColouring = baseColouring_;
    settings.text = palette().color(QPalette::Text);
    settings.base = palette().color(QPalette::Base);
    return settings;
}

void SequenceTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    TextPaintSettings settings = paintSettings();
    settings.selectionStart = selectionStart();
    settings.selectionEnd = selectionEnd();
    settings.highlight = palette().color(QPalette::Highlight);
    settings.highlightedText = palette().color(QPalette::HighlightedText);
    const TextPainter textPainter(buffer_, rows_, settings);
    const std::size_t first = firstVisibleRow();
    // One row more than fully fits is painted, so a partly shown bottom row is drawn too.
    textPainter.paintRows(painter, first, static_cast<std::size_t>(visibleRows() + 1), QPointF(Margin, 0),
                          horizontalScrollBar()->value(), viewport()->width());
    // The caret is drawn only while the blink phase shows it and the view has focus.
    if (caretShown_ && hasFocus()) painter.fillRect(cursorRect(), palette().color(QPalette::Text));
}

void SequenceTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Keep the row at the top in view while wrapping changes underneath.
    const std::size_t topPosition = rows_.RowCount() ? rows_.PositionAt(firstVisibleRow(), 0) : 0;
    updateWrapColumns();
    verticalScrollBar()->setValue(static_cast<int>(rows_.SpotOf(topPosition).row));
}

void SequenceTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) fontChanged();
}

// Every scroll repaints the whole viewport, because painting reads the scroll bar values directly.
void SequenceTextView::scrollContentsBy(int, int) { viewport()->update(); }

// --- Caret blinking and focus -------------------------------------------------------------------

void SequenceTextView::restartBlink() {
    // The caret is shown at once after every restart. For example, a flash time of 1000 ms toggles
    // it every 500 ms. With no focus, or a flash time of 0, the timer stops and the caret stays in
    // its shown state.
    caretShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void SequenceTextView::timerEvent(QTimerEvent* event) {
    // Timers other than the blink go to the base class.
    if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    caretShown_ = !caretShown_;
    viewport()->update(cursorRect());
}

void SequenceTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void SequenceTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

// --- Keyboard -----------------------------------------------------------------------------------

std::size_t SequenceTextView::rowMove(std::size_t position, long long rows) const {
    const TextRows::Spot spot = rows_.SpotOf(position);
    const long long target = static_cast<long long>(spot.row) + rows;
    if (target < 0) return 0;
    if (target >= static_cast<long long>(rows_.RowCount())) return buffer_.Size();
    // The remembered cell makes the caret return to its column after passing through shorter rows.
    // Targets before the first row go to 0, and targets past the last row go to the end.
    const std::size_t cell = haveDesiredCell_ ? desiredCell_ : spot.cell;
    return rows_.PositionAt(static_cast<std::size_t>(target), static_cast<double>(cell));
}

namespace {
bool IsWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above count as word bytes, so the bytes of a UTF-8 letter stay in one
    // word. The cast to unsigned char keeps std::isalnum defined for them.
    return b >= 0x80 || b == '_' || std::isalnum(b);
}
}  // namespace

std::size_t SequenceTextView::wordStart(std::size_t position) const {
    const std::string& text = buffer_.Text();
    while (position > 0 && !IsWordByte(text[position - 1])) position = buffer_.PreviousBoundary(position);
    while (position > 0 && IsWordByte(text[position - 1])) --position;
    return buffer_.NextBoundary(buffer_.PreviousBoundary(position)) == position ? position
                                                                                : buffer_.NextBoundary(position);
}

std::size_t SequenceTextView::wordEnd(std::size_t position) const {
    const std::string& text = buffer_.Text();
    while (position < text.size() && !IsWordByte(text[position])) position = buffer_.NextBoundary(position);
    while (position < text.size() && IsWordByte(text[position])) ++position;
    return position;
}

// Keys are tried in this order: the movement table, then the edit shortcuts, then printable text.
// Anything left goes to the base class.
void SequenceTextView::keyPressEvent(QKeyEvent* event) {
    const std::size_t size = buffer_.Size();
    const auto rememberCell = [&] {
        // The cell is recorded only on the first vertical move of a run. Any move with keepColumn
        // false clears it.
        if (!haveDesiredCell_) {
            desiredCell_ = rows_.SpotOf(cursor_).cell;
            haveDesiredCell_ = true;
        }
    };
    const auto rowStart = [&](std::size_t p) { return rows_.PositionAt(rows_.SpotOf(p).row, 0); };
    // 1e18 lies past any row's last cell, so PositionAt gives the row's end.
    const auto rowEnd = [&](std::size_t p) { return rows_.PositionAt(rows_.SpotOf(p).row, 1e18); };

    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        std::function<std::size_t()> target;
        bool vertical;
    };
    // Each entry pairs a move with its selecting key sequence. When the selecting one matches, the
    // move extends the selection.
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar,
         [&] {
             // Without Shift, Right or Left on a selection only collapses it to its end or start,
             // without stepping a character.
             return hasSelection() && !(event->modifiers() & Qt::ShiftModifier) ? selectionEnd()
                                                                                : buffer_.NextBoundary(cursor_);
         },
         false},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         [&] {
             return hasSelection() && !(event->modifiers() & Qt::ShiftModifier) ? selectionStart()
                                                                                : buffer_.PreviousBoundary(cursor_);
         },
         false},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, [&] { return wordEnd(cursor_); }, false},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, [&] { return wordStart(cursor_); }, false},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, [&] { return rowMove(cursor_, 1); }, true},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, [&] { return rowMove(cursor_, -1); },
         true},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, [&] { return rowMove(cursor_, visibleRows()); },
         true},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         [&] { return rowMove(cursor_, -visibleRows()); }, true},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, [&] { return rowStart(cursor_); }, false},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, [&] { return rowEnd(cursor_); }, false},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, [] { return std::size_t{0}; },
         false},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, [size] { return size; }, false},
    };
    for (const Move& move : moves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move)) continue;
        if (move.vertical) rememberCell();
        // Any caret move ends undo merging, so the next typing starts a new undo step.
        buffer_.BreakUndoMerge();
        moveCursor(move.target(), select, move.vertical);
        return;
    }

    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::Cut)) {
        copy();
        if (hasSelection()) replaceRange(selectionStart(), selectionEnd(), "", false);
        return;
    }
    if (event->matches(QKeySequence::Paste)) return paste();
    if (event->matches(QKeySequence::Undo)) return undo();
    if (event->matches(QKeySequence::Redo)) return redo();
    // Key_Delete is checked as well as the standard sequence. Deleting up to NextBoundary removes
    // a whole CR LF or UTF-8 character at once.
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
        if (hasSelection()) replaceRange(selectionStart(), selectionEnd(), "", false);
        else if (cursor_ < size) replaceRange(cursor_, buffer_.NextBoundary(cursor_), "", false);
        return;
    }
    // Ctrl+Backspace is left to the DeleteStartOfWord check below.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier)) {
        if (hasSelection()) replaceRange(selectionStart(), selectionEnd(), "", false);
        else if (cursor_ > 0) replaceRange(buffer_.PreviousBoundary(cursor_), cursor_, "", false);
        return;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // Without a selection, setting the anchor makes the range from the word's start to the
        // caret the one deleted. With a selection, only the selection is deleted.
        if (!hasSelection()) anchor_ = wordStart(cursor_);
        replaceRange(selectionStart(), selectionEnd(), "", false);
        return;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!hasSelection()) anchor_ = wordEnd(cursor_);
        replaceRange(selectionStart(), selectionEnd(), "", false);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter inserts the buffer's own CR LF line end.
        replaceRange(selectionStart(), selectionEnd(), "\r\n", false);
        return;
    }
    const QString typed = event->text();
    // Text typed with Ctrl or Meta held is not inserted, so unmatched shortcuts reach the base
    // class instead.
    if (!typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == QLatin1Char('\t')) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        typeText(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// The only caller passing typing = true, which lets the buffer treat consecutive keystrokes as
// typing.
void SequenceTextView::typeText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    replaceRange(selectionStart(), selectionEnd(),
                 std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true);
}

void SequenceTextView::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed input is inserted; preedit text is not shown.
    if (!event->commitString().isEmpty()) typeText(event->commitString());
    event->accept();
}

QVariant SequenceTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: return cursorRect();
        case Qt::ImCursorPosition: return static_cast<int>(columnOf(cursor_));
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

namespace {
// The copied bytes as they are, beside the text other programs take: bytes that are no UTF-8 (a
// GBK or Latin-1 name) come back from a paste here unchanged.
const QString kBytesFormat = QStringLiteral("application/x-corvidane-text-bytes");
}  // namespace

// Puts two formats on the clipboard: decoded text for other programs and the raw bytes for paste
// here.
void SequenceTextView::copy() {
    if (!hasSelection()) return;
    const std::string bytes = selectedText();
    auto* data = new QMimeData;
    data->setText(TextOfBytes(bytes));
    data->setData(kBytesFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QApplication::clipboard()->setMimeData(data);
}

void SequenceTextView::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    // The raw-bytes format takes priority and goes in without line-end conversion. An empty
    // clipboard entry changes nothing.
    if (data->hasFormat(kBytesFormat)) {
        // Copied here, so its line ends are already the text's own.
        const QByteArray bytes = data->data(kBytesFormat);
        if (!bytes.isEmpty())
            replaceRange(selectionStart(), selectionEnd(),
                         std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), false);
        return;
    }
    const QString text = data->text();
    if (!text.isEmpty()) insertText(BytesOfText(text));
}

void SequenceTextView::undo() {
    std::size_t at = 0;
    // The buffer reports where the undone change happened, and the caret moves there without a
    // selection.
    if (buffer_.Undo(&at)) moveCursor(at, false);
}

void SequenceTextView::redo() {
    std::size_t at = 0;
    if (buffer_.Redo(&at)) moveCursor(at, false);
}

// --- Mouse ------------------------------------------------------------------------------------

void SequenceTextView::mousePressEvent(QMouseEvent* event) {
    // Only the left button places the caret; Shift extends the existing selection.
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    buffer_.BreakUndoMerge();
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void SequenceTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // Dragging past the edges scrolls on.
    if (at.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (at.y() > viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    moveCursor(positionAt(at), true);
}

void SequenceTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Selects the run of word bytes around the click, with its start moved forward to a boundary.
    // A click between non-word bytes gives an empty selection at the click.
    const std::size_t at = positionAt(event->position().toPoint());
    const std::string& text = buffer_.Text();
    std::size_t start = at, end = at;
    while (start > 0 && IsWordByte(text[start - 1])) --start;
    while (end < text.size() && IsWordByte(text[end])) ++end;
    start = buffer_.NextBoundary(buffer_.PreviousBoundary(start)) == start ? start : buffer_.NextBoundary(start);
    anchor_ = start;
    moveCursor(end, true);
}

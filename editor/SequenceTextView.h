#pragma once
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model/editortext/TextBuffer.h"
#include "model/editortext/TextRows.h"

class TextPainter;
struct TextPaintSettings;

// The sequence editor's text box: an editable view of a TextBuffer in a fixed-pitch grid. It lays
// out nothing ahead: a row is measured from the line index and drawn only while it is on screen,
// so a file of 30 MB opens at once, whether it holds short lines or one line of millions of letters.
//
// The text is bytes, kept as the file holds them (line ends CR LF; text inserted here gets CR LF);
// positions, selections and columns count bytes. Valid UTF-8 is shown as such, any other byte as
// its Latin-1 character, and both survive editing around them unchanged.
class SequenceTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SequenceTextView(QWidget* parent = nullptr);
    ~SequenceTextView() override;

    // --- Text
    // Replaces the text and hands the old one back; the undo history goes with it.
    std::string setText(std::string bytes);
    // Replaces the whole text as one step that undo takes back (Clear, a drop, a fetched page).
    void replaceAll(std::string_view bytes);
    // Puts text in place of the selection, as typing or pasting does; line ends become CR LF.
    void insertText(std::string_view bytes);
    const std::string& text() const { return buffer_.Text(); }
    bool isEmpty() const { return buffer_.Empty(); }
    TextBuffer& buffer() { return buffer_; }
    const TextBuffer& buffer() const { return buffer_; }
    const TextRows& rows() const { return rows_; }

    // --- Caret and selection
    std::size_t cursorPosition() const { return cursor_; }
    std::size_t anchorPosition() const { return anchor_; }
    std::size_t selectionStart() const { return std::min(cursor_, anchor_); }
    std::size_t selectionEnd() const { return std::max(cursor_, anchor_); }
    bool hasSelection() const { return cursor_ != anchor_; }
    std::string selectedText() const;
    // Selects anchor .. position (both kept on character boundaries) and shows the caret.
    void setSelection(std::size_t anchor, std::size_t position);
    void setCursorPosition(std::size_t position) { setSelection(position, position); }
    void selectAll();
    // 0-based line of a position and its byte column within the line.
    std::size_t lineOf(std::size_t position) const { return buffer_.LineOf(position); }
    std::size_t columnOf(std::size_t position) const { return position - buffer_.LineStart(buffer_.LineOf(position)); }

    // --- View
    void setWrapping(bool on);
    bool wrapping() const { return wrapping_; }
    // Bases A, C, G and T in their colours (lines holding '>' stay plain).
    void setBaseColouring(bool on);
    bool baseColouring() const { return baseColouring_; }
    // Scrolls sideways so that a column (1-based cell of the unwrapped lines) shows near the left edge.
    void scrollToColumn(std::size_t column);
    void ensureCursorVisible();
    // The caret's rectangle at a position, in viewport coordinates.
    QRect caretRect(std::size_t position) const;
    QRect cursorRect() const { return caretRect(cursor_); }
    // The caret position nearest to a viewport point.
    std::size_t positionAt(const QPoint& point) const;
    std::size_t firstVisibleRow() const;

    // --- Undo
    void undo();
    void redo();
    bool canUndo() const { return buffer_.CanUndo(); }
    bool canRedo() const { return buffer_.CanRedo(); }

    // Settings for drawing the text elsewhere (a printer, a picture) as it looks here.
    TextPaintSettings paintSettings() const;

signals:
    void textChanged();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;
    // TAB is typed into the text, not used to leave it.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void onBufferChange(const TextBuffer::Change& change);
    void fontChanged();
    void updateWrapColumns();
    void updateScrollBars();
    // Moves the caret (and with extend keeps the anchor); keepColumn keeps the remembered cell
    // for up and down moves.
    void moveCursor(std::size_t position, bool extend, bool keepColumn = false);
    bool replaceRange(std::size_t start, std::size_t end, std::string_view text, bool typing);
    void typeText(const QString& text);
    std::size_t rowMove(std::size_t position, long long rows) const;
    std::size_t wordStart(std::size_t position) const;
    std::size_t wordEnd(std::size_t position) const;
    void copy();
    void paste();
    int visibleRows() const;
    qreal cellWidth() const;
    int rowHeight() const;
    void restartBlink();

    TextBuffer buffer_;
    TextRows rows_;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::size_t desiredCell_ = 0;
    bool haveDesiredCell_ = false;
    bool wrapping_ = true;
    bool baseColouring_ = false;
    bool caretShown_ = true;
    QBasicTimer blink_;
    qreal cellWidth_ = 8;
    int rowHeight_ = 16;
    static constexpr int Margin = 4;
};

// The text of bytes as the view shows it: valid UTF-8 as such, other bytes as Latin-1, CR LF as LF.
QString TextOfBytes(std::string_view bytes);
// UTF-8 bytes of a text with CR LF line ends.
std::string BytesOfText(const QString& text);

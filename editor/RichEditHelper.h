#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>

class QPagedPaintDevice;
class QPaintDevice;
class SequenceTextView;

// The character-format, undo, printing and drawing operations that the editor asks of its text box,
// bound to one SequenceTextView. Selection operations act on the box's current selection. The text
// shows in one fixed-pitch grid, so font face and size are the whole text's; without a selection the
// bold, italic, underline and strike-out switches set the whole text's font as well. Colours are
// 0x00BBGGRR values as in ui/Colors.h. The helper never owns the box.
class RichEditHelper {
public:
    // Binds the helper to a box; false when it is already bound or the box is null.
    bool Attach(SequenceTextView* box);
    // Forgets the box; the helper can be attached again.
    void Release() { box_.clear(); }
    bool IsAttached() const { return !box_.isNull(); }

    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeOut(bool on);
    // Protected characters refuse every edit that would change them; only a selection can be protected.
    void SetProtected(bool on);
    bool IsBold() const;
    bool IsItalic() const;
    bool IsUnderline() const;
    bool IsStrikeOut() const;
    bool IsProtected() const;

    void SetFontSize(int points);
    int GetFontSize() const;       // 0 when not attached
    void SetFontName(const QString& face);
    QString GetFontName() const;   // "" when not attached
    void SetTextColour(std::uint32_t colour);
    std::uint32_t GetTextColour() const;  // 0 when not attached
    // Raises (positive) or lowers the selection by pixels.
    void SetOffset(int pixels);
    int GetOffset() const;

    // The selection's background; the automatic colour clears it.
    void SetSelectionBackColour(std::uint32_t colour);
    std::uint32_t GetSelectionBackColour() const;

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Keeps at most n undo steps; false (nothing changed) for a negative n or when not attached.
    bool SetUndoLimit(int n);

    // Unit conversions at a resolution in dots per inch (the screen's when 0). Twips are 1/1440 inch;
    // points are rounded to whole pixels first, as the text is drawn.
    static int PointsToTwips(int points, int dotsPerInch = 0);
    static int TwipsToPoints(int twips, int dotsPerInch = 0);
    static int PixelsToTwips(int pixels, int dotsPerInch = 0);

    // Prints characters first .. last (the whole text for the defaults), wrapped to the printable
    // width, page after page. False when the printer cannot be used.
    static constexpr std::size_t TextEnd = std::numeric_limits<std::size_t>::max();
    bool Print(QPagedPaintDevice& printer, std::size_t first = 0, std::size_t last = TextEnd) const;
    // Draws characters first .. last into a rectangle of a picture given in hundredths of an inch,
    // wrapped to its width; rows that do not fit are left out.
    bool RenderToBoard(QPaintDevice& board, const QRect& hundredthsOfInch, std::size_t first = 0,
                       std::size_t last = TextEnd) const;

private:
    bool hasSelection() const;
    void setEffect(std::uint8_t effect, bool on);
    bool hasEffect(std::uint8_t effect) const;

    QPointer<SequenceTextView> box_;
};

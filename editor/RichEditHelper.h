#pragma once
#include <QPointer>
#include <QString>
#include <cstdint>

class QPlainTextEdit;
class QTextCharFormat;

// The character-format and undo operations that the editor asks of its text box, bound to one
// QPlainTextEdit. Selection operations act on the box's current selection; with no selection the
// font operations set the box's own font, which is the whole text's default (the editor shows one
// font throughout, and a per-character format on a file of tens of megabytes would be slow).
// Colours are 0x00BBGGRR values as in ui/Colors.h. The helper never owns the box.
class RichEditHelper {
public:
    // Binds the helper to a box; false when it is already bound or the box is null.
    bool Attach(QPlainTextEdit* box);
    // Forgets the box; the helper can be attached again.
    void Release() { box_.clear(); }
    bool IsAttached() const { return !box_.isNull(); }

    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeOut(bool on);
    bool IsBold() const;
    bool IsItalic() const;
    bool IsUnderline() const;
    bool IsStrikeOut() const;

    void SetFontSize(int points);
    int GetFontSize() const;       // 0 when not attached
    void SetFontName(const QString& face);
    QString GetFontName() const;   // "" when not attached
    void SetTextColour(std::uint32_t colour);
    std::uint32_t GetTextColour() const;  // 0 when not attached

    // The selection's background; the automatic colour clears it.
    void SetSelectionBackColour(std::uint32_t colour);
    std::uint32_t GetSelectionBackColour() const;

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

private:
    bool hasSelection() const;
    // The format at the selection (or at the caret).
    QTextCharFormat selectionFormat() const;
    void mergeIntoSelection(const QTextCharFormat& format);

    QPointer<QPlainTextEdit> box_;
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of an edited text, an index of its lines, character styles, and undo and redo.
//
// The text is kept exactly as it will be written: a file read for the editor keeps its bytes, and
// saving writes Text() as it stands. Lines end at LF; a CR right before an LF belongs to the line
// end, so a line's text never shows it. Positions are byte offsets. The buffer never splits a
// character on its own; callers keep positions on character boundaries with NextBoundary and
// PreviousBoundary (a CR LF pair and a UTF-8 sequence are one character each, any byte that starts
// no valid sequence is a character of its own).

// 0x00BBGGRR colours; the automatic colour is the text's default.
inline constexpr std::uint32_t kAutomaticColour = 0xFF000000;

// Effect bits of a character style.
enum CharEffect : std::uint8_t {
    kBold = 1,
    kItalic = 2,
    kUnderline = 4,
    kStrikeOut = 8,
    kProtected = 16,  // edits that would change the character are refused
};

struct CharStyle {
    std::uint32_t foreground = kAutomaticColour;
    std::uint32_t background = kAutomaticColour;
    std::uint8_t effects = 0;
    std::int16_t offset = 0;  // vertical offset in pixels, upwards

    bool operator==(const CharStyle&) const = default;
};

// A change of some style properties; the others stay as each character has them.
struct StyleChange {
    std::optional<std::uint32_t> foreground;
    std::optional<std::uint32_t> background;
    std::uint8_t effectsMask = 0;    // which effect bits change
    std::uint8_t effectsValue = 0;   // their new values
    std::optional<std::int16_t> offset;

    StyleChange& SetForeground(std::uint32_t colour) { foreground = colour; return *this; }
    StyleChange& SetBackground(std::uint32_t colour) { background = colour; return *this; }
    StyleChange& SetEffects(std::uint8_t mask, std::uint8_t value) {
        effectsMask |= mask;
        effectsValue = static_cast<std::uint8_t>((effectsValue & ~mask) | (value & mask));
        return *this;
    }
    StyleChange& SetOffset(std::int16_t pixels) { offset = pixels; return *this; }

    CharStyle AppliedTo(CharStyle style) const;
};

class TextBuffer {
public:
    // What one change did, in positions of the text before it (removed) and after it (inserted).
    struct Change {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
        std::size_t firstLine = 0;     // the line that held position
        std::size_t linesRemoved = 0;  // line ends removed
        std::size_t linesInserted = 0; // line ends inserted
        bool whole = false;            // the whole text was replaced (SetText)
    };
    using ChangeListener = std::function<void(const Change&)>;

    TextBuffer();

    // Replaces the whole text and hands the old one back; styles and the undo history are dropped.
    // The new text counts as saved.
    std::string SetText(std::string text);
    const std::string& Text() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    bool Empty() const { return text_.empty(); }
    // Bytes position .. position + length, clipped to the text.
    std::string_view Slice(std::size_t position, std::size_t length) const;
    // Increases with every change of the text.
    std::uint64_t Revision() const { return revision_; }

    // --- Lines -------------------------------------------------------------------------------
    // The text has at least one line; a text ending in a line end has an empty last line.
    std::size_t LineCount() const { return lineStarts_.size(); }
    std::size_t LineStart(std::size_t line) const;
    // Position of the line's end (its CR LF or LF), or the end of the text for the last line.
    std::size_t LineEnd(std::size_t line) const;
    // The line's text without its line end.
    std::string_view Line(std::size_t line) const;
    // The line that holds position (a position on a line end belongs to that line).
    std::size_t LineOf(std::size_t position) const;

    // --- Characters --------------------------------------------------------------------------
    std::size_t NextBoundary(std::size_t position) const;
    std::size_t PreviousBoundary(std::size_t position) const;

    // --- Edits -------------------------------------------------------------------------------
    // Removes length bytes at position and inserts text there. False, with nothing changed, when
    // the range lies outside the text or touches protected characters (an insertion between two
    // protected characters counts). Inserted text has no style. With mergeTyping an insertion right
    // after the previous one joins its undo step, as typing does.
    bool Replace(std::size_t position, std::size_t length, std::string_view text, bool mergeTyping = false);
    // Ends the current undo step, so the next typing starts a new one.
    void BreakUndoMerge() { mergeOpen_ = false; }

    // Undo and redo restore the text and the styles of what they bring back; cursor, when given,
    // receives the position after the restored text.
    bool Undo(std::size_t* cursor = nullptr);
    bool Redo(std::size_t* cursor = nullptr);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Number of steps kept (0 keeps none); older steps are dropped first. The steps together also
    // keep at most UndoMemoryLimit bytes of text, so whole-text changes of a large file cannot
    // exhaust the memory.
    void SetUndoLimit(int steps);
    int UndoLimit() const { return undoLimit_; }
    static constexpr std::size_t UndoMemoryLimit = 256u * 1024 * 1024;

    // --- Saved state ---------------------------------------------------------------------------
    // The text as it stands is the saved one; typing after it starts a new undo step, so undo comes
    // back to exactly this state.
    void MarkSaved() {
        savedState_ = state_;
        mergeOpen_ = false;
    }
    // True when the text is not in its saved state: edited since, or undone or redone away from it.
    // Undo and redo back to the saved state make it false again.
    bool Modified() const { return state_ != savedState_; }
    // No state of the text counts as saved any more (a text put in from elsewhere by SetText).
    void MarkUnsaved() { savedState_ = kNoState; }

    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

    // --- Styles ------------------------------------------------------------------------------
    // Applies the change to the characters of the range (clipped to the text). Styles are not
    // part of the undo history. False when the range is empty or too many distinct styles exist.
    bool ApplyStyle(std::size_t position, std::size_t length, const StyleChange& change);
    CharStyle StyleAt(std::size_t position) const;
    // True when some character has a style other than the default.
    bool HasStyles() const { return !styles_.empty(); }
    // The style index of each byte (empty when HasStyles() is false) and the style of an index.
    const std::vector<std::uint16_t>& StyleIndices() const { return styles_; }
    const CharStyle& StyleOfIndex(std::uint16_t index) const { return table_[index]; }
    // Drops every style.
    void ClearStyles();
    // True when an edit of the range would be refused for protected characters.
    bool IsProtected(std::size_t position, std::size_t length) const;

private:
    struct Step {
        std::size_t position = 0;
        std::string removed;
        std::string inserted;
        std::vector<std::uint16_t> removedStyles;  // empty when the removed text had none
        std::uint64_t before = 0;                  // the states of the text before and after the step
        std::uint64_t after = 0;
    };

    void replaceRaw(std::size_t position, std::size_t length, std::string_view text,
                    const std::vector<std::uint16_t>* styles);
    void pushUndo(Step step);
    void trimUndo();
    std::uint16_t styleIndex(const CharStyle& style);

    std::string text_;
    std::vector<std::size_t> lineStarts_{0};
    std::uint64_t revision_ = 0;

    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::size_t undoBytes_ = 0;
    int undoLimit_ = 100;
    bool mergeOpen_ = false;
    // Every state the text reaches by an edit gets a number of its own; undo and redo go back to the
    // numbers of the states they restore.
    static constexpr std::uint64_t kNoState = ~std::uint64_t{0};
    std::uint64_t state_ = 0;
    std::uint64_t savedState_ = 0;
    std::uint64_t lastState_ = 0;

    std::vector<CharStyle> table_{CharStyle{}};
    std::vector<std::uint16_t> styles_;  // empty: every byte has style 0
    ChangeListener listener_;
};

// Length of the character that starts at position: 2 for CR LF, the length of a valid UTF-8
// sequence, 1 for any other byte; 0 at the end of the text.
std::size_t CharacterLength(std::string_view text, std::size_t position);

// The first occurrence of needle at or after from; std::string::npos when there is none or needle
// is empty. Without matchCase ASCII letters are compared folded. With wholeWord a hit must not
// have a word character (ASCII letter, digit, '_' or a byte of 0x80 or more) right before or after it.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from, bool matchCase,
                     bool wholeWord);

// A position as a text control reports it: bytes counted, but each CR LF line end before the
// position counts once, as one line end.
std::size_t PositionWithLineEndsCountedOnce(std::string_view text, std::size_t position);

// Text as the editor inserts it: every LF, CR LF and lone CR becomes CR LF.
std::string WithCrLfLineEnds(std::string_view text);

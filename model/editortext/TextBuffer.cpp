/*
 * TextBuffer holds the editor text as one byte string, together with lineStarts_ (0, then the
 * offset after each LF), an optional per-byte vector of indices into a table of distinct
 * CharStyles, and undo and redo stacks of Steps. Replace, Undo and Redo all end in replaceRaw,
 * which changes text, styles and line starts together, bumps the revision and tells the listener
 * the Change. SetText swaps the whole text and resets history and styles. Each step carries before
 * and after state numbers drawn from lastState_, so state_ can be compared with savedState_. The
 * free helpers measure characters, search and convert line ends.
 */
#include "model/editortext/TextBuffer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// Each set optional replaces its field; for effects only the bits in effectsMask come from
// effectsValue, e.g. effects 0b101, mask 0b011, value 0b010 -> 0b110.
CharStyle StyleChange::AppliedTo(CharStyle style) const {
    if (foreground) style.foreground = *foreground;
    if (background) style.background = *background;
    style.effects = static_cast<std::uint8_t>((style.effects & ~effectsMask) | (effectsValue & effectsMask));
    if (offset) style.offset = *offset;
    return style;
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsWordByte(unsigned char byte) {
    // Every byte of 0x80 or above counts, so any non-ASCII character is treated as part of a word.
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t CountLineEnds(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

// Bytes in the character at position: 2 for CR LF, 2 to 4 for a well-formed UTF-8 sequence, 1 for
// any malformed, truncated or lone byte so every byte can be stepped over, and 0 only at or past
// the end.
std::size_t CharacterLength(std::string_view text, std::size_t position) {
    if (position >= text.size()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(position);
    if (lead == '\r') return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The second-byte range narrows per lead byte as UTF-8 requires: E0 and F0 exclude overlong
    // forms, ED excludes surrogates and F4 excludes values above U+10FFFF; e.g. C3 A9 -> 2 but ED
    // A0 80 -> 1.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (position + length > text.size()) return 1;
    if (at(position + 1) < low || at(position + 1) > high) return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(position + i))) return 1;
    return length;
}

// First position at or after from where needle matches, with case folded for ASCII letters only;
// whole-word hits need a non-word byte or the text's edge on both sides. An empty needle or a from
// past the room for a match gives npos.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from, bool matchCase,
                     bool wholeWord) {
    const std::size_t n = needle.size();
    // from is checked first, so the subtraction cannot wrap.
    if (n == 0 || from > text.size() || text.size() - from < n) return std::string::npos;
    std::string folded;
    if (!matchCase) {
        folded.assign(needle);
        for (char& c : folded) c = Folded(c);
    }
    const auto matchesAt = [&](std::size_t p) {
        if (matchCase) return std::memcmp(text.data() + p, needle.data(), n) == 0;
        for (std::size_t i = 0; i < n; ++i)
            if (Folded(text[p + i]) != folded[i]) return false;
        return true;
    };
    const auto wordBoundaries = [&](std::size_t p) {
        if (p > 0 && IsWordByte(static_cast<unsigned char>(text[p - 1]))) return false;
        return p + n >= text.size() || !IsWordByte(static_cast<unsigned char>(text[p + n]));
    };
    const char first = matchCase ? needle[0] : folded[0];
    // Equal to first when matching case or when first is no lowercase letter; then only one scan
    // runs, because upperAt stays npos.
    const char firstUpper = (first >= 'a' && first <= 'z' && !matchCase) ? static_cast<char>(first - 'a' + 'A') : first;
    // The last position a match can start at; the scans stop there.
    const std::size_t last = text.size() - n;
    // The next byte at or after p that can start a hit, in each case; each is looked for again only
    // once passed, so a letter that is rare in one case costs no scan of the rest per hit of the other.
    const auto nextOf = [&](char c, std::size_t p) {
        if (p > last) return std::string::npos;
        const void* hit = std::memchr(text.data() + p, c, last - p + 1);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string::npos;
    };
    std::size_t lowerAt = nextOf(first, from);
    std::size_t upperAt = firstUpper == first ? std::string::npos : nextOf(firstUpper, from);
    for (;;) {
        // npos is the largest value, so the loop ends once both scans run out.
        const std::size_t p = std::min(lowerAt, upperAt);
        if (p == std::string::npos) return p;
        if (matchesAt(p) && (!wholeWord || wordBoundaries(p))) return p;
        // Only the candidate just tried moves on; the other keeps its found position.
        if (p == lowerAt)
            lowerAt = nextOf(first, p + 1);
        else
            upperAt = nextOf(firstUpper, p + 1);
    }
}

// Counts the CR LF pairs lying wholly before position, e.g. in "a\r\nb" position 4 -> 3, while
// position 2 (between CR and LF) stays 2.
std::size_t PositionWithLineEndsCountedOnce(std::string_view text, std::size_t position) {
    text = text.substr(0, position);
    std::size_t crLfs = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++crLfs;
    return text.size() - crLfs;
}

// A lone CR, a lone LF and a CR LF each become one CR LF.
std::string WithCrLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped so the pair is not doubled.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

TextBuffer::TextBuffer() = default;

std::string TextBuffer::SetText(std::string text) {
    const Change change{0, text_.size(), text.size(), 0, LineCount() - 1, CountLineEnds(text), true};
    std::string old = std::move(text_);
    text_ = std::move(text);
    // Rebuilt from scratch: 0, then the offset after each LF.
    lineStarts_.assign(1, 0);
    for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1))
        lineStarts_.push_back(at + 1);
    undo_.clear();
    redo_.clear();
    undoBytes_ = 0;
    mergeOpen_ = false;
    // A fresh number goes to both state_ and savedState_, so the new text matches the saved state.
    state_ = savedState_ = ++lastState_;
    styles_.clear();
    // Index 0 is always the default style, which the zeros in styles_ stand for.
    table_.assign(1, CharStyle{});
    ++revision_;
    if (listener_) listener_(change);
    return old;
}

std::string_view TextBuffer::Slice(std::size_t position, std::size_t length) const {
    // A position at or past the end gives an empty view; substr clamps a long length.
    if (position >= text_.size()) return {};
    return std::string_view(text_).substr(position, length);
}

std::size_t TextBuffer::LineStart(std::size_t line) const {
    // A line past the last gives the text's end.
    return line < lineStarts_.size() ? lineStarts_[line] : text_.size();
}

std::size_t TextBuffer::LineEnd(std::size_t line) const {
    if (line + 1 >= lineStarts_.size()) return text_.size();
    std::size_t end = lineStarts_[line + 1] - 1;  // the LF
    if (end > lineStarts_[line] && text_[end - 1] == '\r') --end;
    return end;
}

std::string_view TextBuffer::Line(std::size_t line) const {
    const std::size_t start = LineStart(line);
    return std::string_view(text_).substr(start, LineEnd(line) - start);
}

std::size_t TextBuffer::LineOf(std::size_t position) const {
    // upper_bound gives the first line start after position, so a position right after an LF
    // belongs to the next line; lineStarts_[0] is 0, so the result never wraps.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
}

std::size_t TextBuffer::NextBoundary(std::size_t position) const {
    if (position >= text_.size()) return text_.size();
    return position + CharacterLength(text_, position);
}

// Steps back one character as CharacterLength counts them: a CR LF as one, then a 2- to 4-byte
// sequence that ends exactly at position, else one byte; e.g. in 61 C3 A9, position 3 -> 1.
std::size_t TextBuffer::PreviousBoundary(std::size_t position) const {
    if (position == 0) return 0;
    position = std::min(position, text_.size());
    if (text_[position - 1] == '\n' && position >= 2 && text_[position - 2] == '\r') return position - 2;
    for (std::size_t back = 2; back <= 4 && back <= position; ++back) {
        if (!IsContinuation(static_cast<unsigned char>(text_[position - back + 1]))) break;
        if (CharacterLength(text_, position - back) == back) return position - back;
    }
    return position - 1;
}

// With no styles nothing is protected. An insertion point (length 0) is protected only when the
// bytes on both sides are, so text can be typed at the edge of a protected run; a range is
// protected when any of its bytes is.
bool TextBuffer::IsProtected(std::size_t position, std::size_t length) const {
    if (styles_.empty()) return false;
    const auto isProtected = [&](std::size_t i) { return (table_[styles_[i]].effects & kProtected) != 0; };
    if (length == 0)
        return position > 0 && position < text_.size() && isProtected(position - 1) && isProtected(position);
    const std::size_t end = std::min(text_.size(), position + length);
    for (std::size_t i = position; i < end; ++i)
        if (isProtected(i)) return true;
    return false;
}

// No bounds checks: callers check them. Change is filled before the text changes because it counts
// LFs in the old text and the line from the old line table.
void TextBuffer::replaceRaw(std::size_t position, std::size_t length, std::string_view text,
                            const std::vector<std::uint16_t>* styles) {
    Change change;
    change.position = position;
    change.removed = length;
    change.inserted = text.size();
    change.firstLine = LineOf(position);
    change.linesRemoved = CountLineEnds(std::string_view(text_).substr(position, length));
    change.linesInserted = CountLineEnds(text);

    // The style vector is created only when some inserted style is not 0; until then every byte
    // has the default style.
    const bool styled = styles && std::any_of(styles->begin(), styles->end(), [](std::uint16_t s) { return s != 0; });
    if (styled && styles_.empty()) styles_.assign(text_.size(), 0);
    text_.replace(position, length, text);
    // styles_ stays one entry per byte: the removed range's entries go and the inserted bytes get
    // the given styles, or zeros when none or an empty list is given.
    if (!styles_.empty()) {
        const auto at = styles_.begin() + static_cast<std::ptrdiff_t>(position);
        styles_.erase(at, at + static_cast<std::ptrdiff_t>(length));
        const auto insertAt = styles_.begin() + static_cast<std::ptrdiff_t>(position);
        if (styled)
            styles_.insert(insertAt, styles->begin(), styles->end());
        else
            styles_.insert(insertAt, text.size(), 0);
    }

    // Line starts after a removed LF go; those after an inserted LF come; the rest move.
    const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    // Starts in (position, position + length] follow an LF inside the removed range; a start equal
    // to position follows an LF before it and stays. E.g. "a\nb" with starts {0, 2}: removing the
    // LF at 1 erases start 2.
    const auto last = std::upper_bound(first, lineStarts_.end(), position + length);
    const auto rest = lineStarts_.erase(first, last);
    std::vector<std::size_t> added;
    added.reserve(change.linesInserted);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') added.push_back(position + i + 1);
    // insert returns the first added start; past the added ones lie the old starts after the edit,
    // each shifted by inserted minus removed. They exceed position + length, so the unsigned
    // arithmetic cannot wrap.
    const auto moved = lineStarts_.insert(rest, added.begin(), added.end()) + static_cast<std::ptrdiff_t>(added.size());
    for (auto it = moved; it != lineStarts_.end(); ++it) *it = *it - length + text.size();

    ++revision_;
    if (listener_) listener_(change);
}

// False for a range outside the text or a protected one; an empty edit succeeds without touching
// history.
bool TextBuffer::Replace(std::size_t position, std::size_t length, std::string_view text, bool mergeTyping) {
    if (position > text_.size() || length > text_.size() - position) return false;
    if (length == 0 && text.empty()) return true;
    if (IsProtected(position, length)) return false;
    // Typing merges into the last step when the previous Replace left merging open, both are pure
    // insertions and the new text follows the step's inserted text directly, e.g. "a" at 5 then
    // "b" at 6 -> one step inserting "ab". The merged step gets a fresh after number.
    if (mergeTyping && mergeOpen_ && length == 0 && !undo_.empty() && undo_.back().removed.empty() &&
        undo_.back().position + undo_.back().inserted.size() == position) {
        undo_.back().inserted.append(text);
        undoBytes_ += text.size();
        state_ = undo_.back().after = ++lastState_;
    } else {
        Step step;
        step.position = position;
        // The removed text, and its styles only when one is not 0, are kept so Undo can put them
        // back.
        step.removed.assign(text_, position, length);
        step.inserted.assign(text);
        if (!styles_.empty()) {
            const auto from = styles_.begin() + static_cast<std::ptrdiff_t>(position);
            if (std::any_of(from, from + static_cast<std::ptrdiff_t>(length), [](std::uint16_t s) { return s != 0; }))
                step.removedStyles.assign(from, from + static_cast<std::ptrdiff_t>(length));
        }
        step.before = state_;
        state_ = step.after = ++lastState_;
        pushUndo(std::move(step));
    }
    // Any new edit drops the redo history.
    redo_.clear();
    // An edit without mergeTyping closes merging for the next one.
    mergeOpen_ = mergeTyping;
    // nullptr styles: the inserted text takes the default style.
    replaceRaw(position, length, text, nullptr);
    trimUndo();
    return true;
}

void TextBuffer::pushUndo(Step step) {
    // The cost is the bytes of both texts plus two per saved style index; Undo and trimUndo
    // subtract the same amount.
    undoBytes_ += step.removed.size() + step.inserted.size() + 2 * step.removedStyles.size();
    undo_.push_back(std::move(step));
}

void TextBuffer::trimUndo() {
    // Drops the oldest steps until both the step limit and UndoMemoryLimit hold, so one step
    // larger than the memory limit is dropped too.
    while (!undo_.empty() &&
           (undo_.size() > static_cast<std::size_t>(undoLimit_) || undoBytes_ > UndoMemoryLimit)) {
        const Step& oldest = undo_.front();
        undoBytes_ -= oldest.removed.size() + oldest.inserted.size() + 2 * oldest.removedStyles.size();
        undo_.pop_front();
    }
}

// Replaces the step's inserted text with its removed text and saved styles, and puts the cursor
// after the restored text; the step moves to redo without trimming.
bool TextBuffer::Undo(std::size_t* cursor) {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    undoBytes_ -= step.removed.size() + step.inserted.size() + 2 * step.removedStyles.size();
    mergeOpen_ = false;
    state_ = step.before;
    replaceRaw(step.position, step.inserted.size(), step.removed, &step.removedStyles);
    if (cursor) *cursor = step.position + step.removed.size();
    redo_.push_back(std::move(step));
    return true;
}

// Reapplies the step's insertion with default style, puts the cursor after it and returns the step
// to undo under the same limits.
bool TextBuffer::Redo(std::size_t* cursor) {
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    mergeOpen_ = false;
    state_ = step.after;
    replaceRaw(step.position, step.removed.size(), step.inserted, nullptr);
    if (cursor) *cursor = step.position + step.inserted.size();
    pushUndo(std::move(step));
    trimUndo();
    return true;
}

void TextBuffer::SetUndoLimit(int steps) {
    // A negative limit counts as 0, and 0 drops all undo and redo history.
    undoLimit_ = std::max(0, steps);
    trimUndo();
    if (undoLimit_ == 0) redo_.clear();
}

// Returns an equal entry when there is one, else appends; 0xFFFF is kept as the "full" answer, so
// the table holds at most 0xFFFF entries.
std::uint16_t TextBuffer::styleIndex(const CharStyle& style) {
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (table_[i] == style) return static_cast<std::uint16_t>(i);
    if (table_.size() >= 0xFFFF) return 0xFFFF;  // full: the caller stops
    table_.push_back(style);
    return static_cast<std::uint16_t>(table_.size() - 1);
}

bool TextBuffer::ApplyStyle(std::size_t position, std::size_t length, const StyleChange& change) {
    if (position >= text_.size() || length == 0) return false;
    // The length is clamped to the text's end.
    const std::size_t end = position + std::min(length, text_.size() - position);
    if (styles_.empty()) styles_.assign(text_.size(), 0);
    // Every old style maps to one new style; most ranges hold only a few.
    std::unordered_map<std::uint16_t, std::uint16_t> mapped;
    std::uint16_t lastOld = 0, lastNew = 0;
    bool haveLast = false;
    for (std::size_t i = position; i < end; ++i) {
        const std::uint16_t old = styles_[i];
        if (!haveLast || old != lastOld) {
            auto found = mapped.find(old);
            if (found == mapped.end()) {
                const std::uint16_t index = styleIndex(change.AppliedTo(table_[old]));
                // On a full table the bytes before i keep their new style and the rest keep their
                // old one.
                if (index == 0xFFFF) return false;
                found = mapped.emplace(old, index).first;
            }
            lastOld = old;
            lastNew = found->second;
            haveLast = true;
        }
        styles_[i] = lastNew;
    }
    return true;
}

CharStyle TextBuffer::StyleAt(std::size_t position) const {
    // Unstyled text or a position past the end gives the default style.
    if (styles_.empty() || position >= styles_.size()) return {};
    return table_[styles_[position]];
}

// Afterwards every byte reads as the default style and IsProtected is false everywhere.
void TextBuffer::ClearStyles() {
    // The table stays: undo steps refer to its entries.
    styles_.clear();
}

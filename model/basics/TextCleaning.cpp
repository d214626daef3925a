#include "model/basics/TextCleaning.h"

#include <algorithm>
#include <cstring>

namespace {

// 1 for a byte that cleaning may remove (a blank, the first byte of a full-width blank, and with
// lineEnds 1 a line end), else 0. Spelled with bitwise operators on bytes, so that a loop over it is
// turned into vector compares.
unsigned char removable(unsigned char c, unsigned char lineEnds) {
    return static_cast<unsigned char>((c == ' ') | (c == 0xE3) | (lineEnds & ((c == '\r') | (c == '\n'))));
}

// Where the first byte that cleaning may remove stands (a blank, the first byte of a full-width blank,
// a line end), or size. Most residue text holds none: it is scanned in chunks the compiler turns into
// vector compares, which makes cleaning a gigabyte cost a few hundredths of a second.
size_t firstRemovable(const char* text, size_t size, bool lineEnds) {
    constexpr size_t kChunk = 64;
    const unsigned char ends = lineEnds ? 1 : 0;
    size_t at = 0;
    for (; at + kChunk <= size; at += kChunk) {
        unsigned char any = 0;  // a byte, not a bool, or the loop is not vectorised
        for (size_t i = 0; i < kChunk; ++i) any |= removable(static_cast<unsigned char>(text[at + i]), ends);
        if (any) break;
    }
    while (at < size && !removable(static_cast<unsigned char>(text[at]), ends)) ++at;
    return at;
}

// Removes blanks (and with lineEnds CR and LF) in one pass. A full-width blank is recognised in the
// text as it is left, so one that the removal of other bytes joins together (E3 80 [E3 80 80] 80, or
// E3 CR LF 80 80) goes as well: no blank is left, whatever the bytes around it.
void removeBlankBytes(std::string& text, bool lineEnds) {
    size_t out = firstRemovable(text.data(), text.size(), lineEnds);
    if (out == text.size()) return;
    for (size_t in = out; in < text.size(); ++in) {
        const char c = text[in];
        if (c == ' ' || (lineEnds && (c == '\r' || c == '\n'))) continue;
        text[out++] = c;
        if (c == kFullWidthBlank[2] && out >= 3 && text[out - 2] == kFullWidthBlank[1] &&
            text[out - 3] == kFullWidthBlank[0])
            out -= 3;
    }
    text.resize(out);
}

}  // namespace

std::string_view TrimBlanksStart(std::string_view text) {
    for (;;) {
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        else if (text.starts_with(kFullWidthBlank)) text.remove_prefix(kFullWidthBlank.size());
        else return text;
    }
}

std::string_view TrimBlanksEnd(std::string_view text) {
    for (;;) {
        if (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        else if (text.ends_with(kFullWidthBlank)) text.remove_suffix(kFullWidthBlank.size());
        else return text;
    }
}

std::string_view TrimBlanks(std::string_view text) { return TrimBlanksEnd(TrimBlanksStart(text)); }

std::string_view TrimSpacesAndTabs(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void RemoveBlanks(std::string& text) { removeBlankBytes(text, false); }

void CleanResidueText(std::string& text) { removeBlankBytes(text, true); }

std::string AsciiLowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

std::string AsciiUpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from) {
    if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                                needle.end(), [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return it == text.end() && !needle.empty() ? std::string_view::npos
                                               : static_cast<size_t>(it - text.begin());
}

std::string WithoutControlBytes(std::string text) {
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
    };
    const auto first = std::find_if(text.begin(), text.end(), isControl);
    if (first == text.end()) return text;
    std::string shown(text.begin(), first);
    shown.reserve(text.size() + 8);
    for (auto at = first; at != text.end(); ++at) {
        if (isControl(*at))
            shown += "\xEF\xBF\xBD";
        else
            shown += *at;
    }
    return shown;
}

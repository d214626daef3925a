/*
 * Blank trimming and removal treat both ' ' and kFullWidthBlank as blanks. The case helpers fold
 * each byte through AsciiLower and AsciiUpper, and the in-place removers return early when nothing
 * matches.
 */
#include "model/TextCleaning.h"

#include <algorithm>
#include <cstring>

namespace {

// Removes every occurrence of one byte, in place; leaves the text untouched when there is none.
void removeByte(std::string& text, char byte) {
    // memchr finds the first match quickly; std::remove then shifts only the bytes after it.
    const char* first = static_cast<const char*>(std::memchr(text.data(), byte, text.size()));
    if (!first) return;
    auto begin = text.begin() + (first - text.data());
    text.erase(std::remove(begin, text.end(), byte), text.end());
}

void removeFullWidthBlanks(std::string& text) {
    // A text without the first byte of kFullWidthBlank cannot hold one; otherwise out trails in
    // and copies every byte that does not start a blank.
    if (!std::memchr(text.data(), kFullWidthBlank[0], text.size())) return;
    size_t out = 0;
    for (size_t in = 0; in < text.size();) {
        if (text.compare(in, kFullWidthBlank.size(), kFullWidthBlank) == 0) {
            in += kFullWidthBlank.size();
        } else {
            text[out++] = text[in++];
        }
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

// Both blank kinds are stripped in any mix, e.g. a space, kFullWidthBlank and another space at the
// start all go.
std::string_view TrimBlanks(std::string_view text) { return TrimBlanksEnd(TrimBlanksStart(text)); }

void RemoveBlanks(std::string& text) {
    removeByte(text, ' ');
    removeFullWidthBlanks(text);
}

// Drops CR, LF, spaces and kFullWidthBlank, leaving the residue letters as one run.
void CleanResidueText(std::string& text) {
    removeByte(text, '\r');
    removeByte(text, '\n');
    RemoveBlanks(text);
}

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
    // A from past the end gives npos; an empty needle matches at from, even when from equals the
    // size. E.g. text "AbC", needle "bc", from 0 gives 1.
    if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                                needle.end(), [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return it == text.end() && !needle.empty() ? std::string_view::npos
                                               : static_cast<size_t>(it - text.begin());
}

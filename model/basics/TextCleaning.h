#pragma once
#include <string>
#include <string_view>

// Byte-text helpers shared by the sequence model. A "blank" is the half-width space (0x20) or the
// full-width blank U+3000 (bytes E3 80 80); a tab is not a blank.

inline constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";

// Half-width and full-width blanks trimmed from one end or both.
std::string_view TrimBlanksStart(std::string_view text);
std::string_view TrimBlanksEnd(std::string_view text);
std::string_view TrimBlanks(std::string_view text);
// Half-width blanks and tabs trimmed from both ends: the rule of settings and desktop files, where a
// full-width blank is part of the value.
std::string_view TrimSpacesAndTabs(std::string_view text);

// Removes every half-width blank, then every full-width blank, in place.
void RemoveBlanks(std::string& text);

// Removes every CR and LF, then every half-width and full-width blank, in place: the cleaning
// every residue text gets on input. Tabs, other bytes and letter case stay.
void CleanResidueText(std::string& text);

// The text with every control byte other than TAB, LF and CR (NUL, ESC, 0x1A, DEL, ...) replaced by
// U+FFFD, the mark a window shows for a byte it cannot show: for texts a window shows (a run's log and
// status lines), which may carry bytes of a binary file or of a name.
std::string WithoutControlBytes(std::string text);

// ASCII case folding; other bytes are left alone.
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiLowerText(std::string_view text);
std::string AsciiUpperText(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Position of the first occurrence of needle in text at or after from, ignoring ASCII case; npos when none.
size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0);

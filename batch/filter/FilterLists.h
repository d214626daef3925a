#pragma once
#include <string>
#include <vector>

// The Filter window's name and keyword lists: box texts in CR LF lines.

// The lines of a list text cut at CR LF: empty lines inside count, the empty piece after a trailing
// CR LF does not, and an empty text has none.
std::vector<std::string> ListLines(const std::string& text);
// The number of ListLines.
int ListCount(const std::string& text);

// An ID list file as the ID box takes it: every non-empty line, untrimmed, followed by CR LF (a line
// ends at LF, a CR before the LF is dropped, a NUL or 0x1A byte ends the text). False when the file
// cannot be read.
[[nodiscard]] bool ReadIdListFile(const std::string& path, std::string& text);

// A keyword list file as the keyword box takes it: the whole content up to the first NUL byte, empty
// lines included. False when the file cannot be read.
[[nodiscard]] bool ReadKeywordListFile(const std::string& path, std::string& text);

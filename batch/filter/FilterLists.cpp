/*
 * Cuts the Filter window's list texts into CR LF lines and loads ID and keyword list files in the
 * form their boxes take.
 */
#include "batch/filter/FilterLists.h"

#include <string_view>

#include "model/files/FileHelpers.h"
#include "model/desktop/KeyFile.h"

// "a\r\n\r\nb\r\n" gives "a", "" and "b": the walk ends when start reaches the end, so the
// trailing CR LF adds no empty line.
std::vector<std::string> ListLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The same walk as ListLines, counting without building strings.
int ListCount(const std::string& text) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++count;
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return count;
}

bool ReadIdListFile(const std::string& path, std::string& text) {
    text.clear();
    return ForEachFileLine(
        path,
        [&](std::string_view line) {
            // Empty lines are skipped; the others keep their blanks.
            if (line.empty()) return;
            text.append(line);
            text += "\r\n";
        },
        true);
}

bool ReadKeywordListFile(const std::string& path, std::string& text) {
    text.clear();
    std::string folder = path;
    // A folder is refused before any read.
    if (IsFolder(folder)) return false;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return false;
    // With no NUL byte, find gives npos and the whole content is kept.
    text = bytes->substr(0, bytes->find('\0'));
    return true;
}

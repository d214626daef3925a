/*
 * Finds a value in the text of a freedesktop key file and converts values between their escaped
 * and plain forms. KeyFileValue goes through the text line by line and remembers whether the last
 * group header matched. UnescapeKeyFileValue turns whatever EscapeKeyFileValue writes back into
 * the original string.
 */
#include "model/desktop/KeyFile.h"

#include <sstream>

#include "model/basics/TextCleaning.h"

std::optional<std::string> KeyFileValue(const std::string& text, const std::string& group,
                                        const std::string& key) {
    const std::string header = "[" + group + "]";
    bool inGroup = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view trimmed = TrimSpacesAndTabs(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (trimmed.front() == '[') {
            // Any header line ends the group before it. Only an exact match of the trimmed line
            // opens the group, so case matters and so do blanks inside the brackets ("[ Group ]"
            // does not match).
            inGroup = trimmed == header;
            continue;
        }
        const auto equals = trimmed.find('=');
        // The key is compared with case. The first match returns at once, so a later duplicate is
        // never seen. A line without '=' is skipped.
        if (inGroup && equals != std::string_view::npos && TrimSpacesAndTabs(trimmed.substr(0, equals)) == key)
            return std::string(TrimSpacesAndTabs(trimmed.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string UnescapeKeyFileValue(const std::string& value) {
    std::string result;
    result.reserve(value.size());
    for (std::string::size_type i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no character after it, so it is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': result += ' '; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case 'r': result += '\r'; break;
            case '\\': result += '\\'; break;
            default: result += '\\'; result += value[i]; break;  // not an escape: kept as written
        }
    }
    return result;
}

std::string EscapeKeyFileValue(const std::string& value) {
    std::string result;
    result.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\t': result += "\\t"; break;
            case '\r': result += "\\r"; break;
            default: result += c;
        }
    }
    // Blanks at either end would be trimmed with those around '=' and at the line's end.
    if (!result.empty() && result.back() == ' ') result.replace(result.size() - 1, 1, "\\s");
    // The back is replaced first, so a value of one blank becomes a single "\s" and is not escaped
    // twice. " a " becomes "\sa\s".
    if (!result.empty() && result.front() == ' ') result.replace(0, 1, "\\s");
    return result;
}

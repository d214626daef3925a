#include "model/desktop/IniFile.h"

#include <filesystem>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool isComment(const std::string& line) {
    const std::string t = trimmed(line);
    return t.empty() || t[0] == ';';
}
}  // namespace

bool IniFile::load(const std::string& path) {
    lines_.clear();
    std::optional<std::string> read = ReadWholeFile(path);
    if (!read) return false;
    std::string all = std::move(*read);
    // Every byte-order mark goes (an editor may put one before another), so the first section is
    // read, and a file written from what was read reads the same.
    while (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);

    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string raw = all.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        start = end + 1;

        Line line{raw, {}, {}, false};
        const std::string t = trimmed(raw);
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            line.isSection = true;
            line.section = trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!isComment(raw)) {
            const size_t equals = raw.find('=');
            if (equals != std::string::npos) line.key = trimmed(raw.substr(0, equals));
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

std::string IniFile::text() const {
    std::string out;
    for (const Line& line : lines_) out += line.raw + "\r\n";
    return out;
}

bool IniFile::save(const std::string& path) const {
    // A settings file kept elsewhere behind a link stays there.
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothingThroughLink);
    out.Write(text());
    return out.Close();
}

long IniFile::findSection(const std::string& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].isSection && sameName(lines_[i].section, section)) return static_cast<long>(i);
    return -1;
}

long IniFile::findKey(long sectionLine, const std::string& key) const {
    if (sectionLine < 0) return -1;
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size() && !lines_[i].isSection; ++i)
        if (!lines_[i].key.empty() && sameName(lines_[i].key, key)) return static_cast<long>(i);
    return -1;
}

bool IniFile::contains(const std::string& section, const std::string& key) const {
    return findKey(findSection(section), key) >= 0;
}

std::string IniFile::value(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const {
    const long line = findKey(findSection(section), key);
    if (line < 0) return defaultValue;
    const std::string& raw = lines_[static_cast<size_t>(line)].raw;
    return trimmed(raw.substr(raw.find('=') + 1));
}

void IniFile::setValue(const std::string& section, const std::string& key, const std::string& value) {
    // A line break inside a value would start a new line of the file: it is dropped.
    std::string oneLine;
    for (char c : value)
        if (c != '\r' && c != '\n') oneLine += c;
    const std::string raw = key + "=" + oneLine;
    long sectionLine = findSection(section);
    if (sectionLine < 0) {
        lines_.push_back({"[" + section + "]", section, {}, true});
        lines_.push_back({raw, {}, key, false});
        return;
    }
    const long keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        lines_[static_cast<size_t>(keyLine)].raw = raw;
        return;
    }
    // After the section's last key line, so blank lines and comments that end the section stay
    // between it and the next section.
    size_t insertAt = static_cast<size_t>(sectionLine) + 1;
    for (size_t i = insertAt; i < lines_.size() && !lines_[i].isSection; ++i)
        if (!lines_[i].key.empty()) insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), Line{raw, {}, key, false});
}

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    IniFile file;
    if (!file.load(path)) return defaultValue;
    return file.value(section, key, defaultValue);
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    IniFile file;
    // A file that is there but cannot be read is left alone: written from an empty profile it would
    // lose every other key.
    std::error_code error;
    if (!file.load(path) && std::filesystem::exists(path, error)) return false;
    if (error) return false;
    file.setValue(section, key, value);
    return file.save(path);
}

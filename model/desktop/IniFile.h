#pragma once
#include <string>
#include <vector>

// An initialization file in the classic profile format: "[Section]" lines, then "key=value" lines.
// Its rules, which the settings file's users rely on and IniFileTest holds:
// - section and key names match without regard to ASCII case; blanks inside a name are part of it
//   ("Current version"); blanks around names and values are not;
// - a value is returned as stored (no quoting, no escapes, no type); a missing key gives the caller's
//   default; the first of two equal keys wins;
// - writing replaces the value in place or adds the key at the end of its section (a missing
//   section is added at the end of the file), so the order in which keys were first written is
//   kept, and every other line (comments, unknown keys) survives untouched.
// Lines are read with LF or CR LF and written with CR LF. Nothing here throws.
class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing or unreadable file gives an empty profile (and false).
    [[nodiscard]] bool load(const std::string& path);
    // Writes the whole profile through a temporary file renamed over the target, so a failed write
    // never leaves half a settings file. False when the file could not be written.
    [[nodiscard]] bool save(const std::string& path) const;

    std::string value(const std::string& section, const std::string& key,
                      const std::string& defaultValue = {}) const;
    bool contains(const std::string& section, const std::string& key) const;
    void setValue(const std::string& section, const std::string& key, const std::string& value);

    // The file's text as it would be written.
    std::string text() const;

private:
    struct Line {
        std::string raw;       // the line as read (kept for lines that are not changed)
        std::string section;   // for a "[...]" line: its name; "" otherwise
        std::string key;       // for a "key=value" line: its key; "" otherwise
        bool isSection = false;
    };
    // Index of the section header line, or -1; of the key line inside that section, or -1.
    long findSection(const std::string& section) const;
    long findKey(long sectionLine, const std::string& key) const;

    std::vector<Line> lines_;
};

// One-call profile access, as the program uses it: every call reads (and a write rewrites) the file.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);
// False when the file could not be written, also when it is there but cannot be read (it is then
// left as it was).
[[nodiscard]] bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                                      const std::string& value);

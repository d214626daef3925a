// INI files: any text loads; writing a value and reading the file back gives the value (trimmed, its
// line breaks dropped), and the other keys keep theirs. Input: section, key and value texts (split at
// NUL bytes), then the file's text.
#include "fuzz/FuzzSupport.h"
#include "model/desktop/IniFile.h"

namespace {
// A section or key name as the program uses them: trimmed, one line, no '=', ']' or leading ';' / '['.
std::string Name(std::string text) {
    std::string name;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '=' && c != ']' && c != '[' && c != ';') name += c;
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "Name";
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

std::string Stored(const std::string& value) {
    std::string line;
    for (char c : value)
        if (c != '\r' && c != '\n') line += c;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const std::string section = Name(input.Text());
    const std::string key = Name(input.Text());
    const std::string value = input.Text();
    const std::string path = fuzz::Write("settings.ini", input.Rest());

    IniFile file;
    FUZZ_CHECK(file.load(path), "any file reads");
    // Loading what text() gives changes nothing more.
    const std::string text = file.text();
    IniFile again;
    FUZZ_CHECK(again.load(fuzz::Write("again.ini", text)), "the profile's text reads");
    FUZZ_CHECK(again.text() == text, "a written profile reads back as written");

    const bool hadOther = file.contains("Other section", "other key");
    const std::string other = file.value("Other section", "other key");
    file.setValue(section, key, value);
    FUZZ_CHECK(file.save(path), "the profile is written");
    IniFile reloaded;
    FUZZ_CHECK(reloaded.load(path), "the written profile reads");
    FUZZ_CHECK(reloaded.value(section, key, "(missing)") == Stored(value), "a written value reads back");
    if (hadOther && !(section == "Other section" && key == "other key"))
        FUZZ_CHECK(reloaded.value("Other section", "other key") == other, "other keys keep their values");
    return 0;
}

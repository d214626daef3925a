#include "model/desktop/ProgramSettings.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "model/basics/NumberText.h"
#include "model/basics/TextCleaning.h"
#include "model/desktop/IniFile.h"
#include "model/desktop/ProgramFolder.h"

std::string SettingsFilePath() { return ProgramPath("Corvidane.ini"); }

std::string DefaultWorkFolder() { return ProgramFolder() + "/tmp/"; }

std::string ReadSetting(Setting::Key key, const std::string& defaultValue) {
    return ReadProfileString(SettingsFilePath(), key.section, key.key, defaultValue);
}

void WriteSetting(Setting::Key key, const std::string& value) {
    // The program folder must be writable; where it is not, the value lasts for this session only.
    static_cast<void>(WriteProfileString(SettingsFilePath(), key.section, key.key, value));
}

int ReadSettingInteger(Setting::Key key, const std::string& defaultValue) {
    const long long value = LeadingInteger(ReadSetting(key, defaultValue));
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

bool CreateSettingsFileWhenMissing(const std::string& versionText) {
    std::error_code error;
    if (std::filesystem::exists(SettingsFilePath(), error)) return false;
    IniFile file;
    file.setValue(Setting::CurrentVersion.section, Setting::CurrentVersion.key, versionText);
    file.setValue(Setting::TempFolder.section, Setting::TempFolder.key, DefaultWorkFolder());
    file.setValue(Setting::SkinIndex.section, Setting::SkinIndex.key, "0");
    file.setValue(Setting::SkinTone.section, Setting::SkinTone.key, "0");
    file.setValue(Setting::SkinLight.section, Setting::SkinLight.key, "0");
    file.setValue(Setting::FirstRun.section, Setting::FirstRun.key, "1");
    return file.save(SettingsFilePath());
}

std::string NormalizeWorkFolder(const std::string& folder) {
    std::string path(TrimSpacesAndTabs(folder));
    if (path.empty()) return DefaultWorkFolder();

    if (path == "~" || path.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (home && *home) path = std::string(home) + path.substr(1);
    }
    if (path.front() != '/') path = ProgramFolder() + "/" + path;
    if (path.back() != '/') path += '/';
    return path;
}

void EnsureFolderExists(const std::string& path) {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

/*
 * Reads and writes the program's INI settings through the profile-string calls, forming the file
 * path from the program folder on every call. It also creates the file with its defaults when it
 * is missing, turns a typed work folder into an absolute path ending in '/', and creates folders,
 * reporting failures as Outcome values.
 */
#include "model/desktop/ProgramSettings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "model/basics/NumberText.h"
#include "model/basics/TextCleaning.h"
#include "model/desktop/IniFile.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"

std::string SettingsFilePath() { return ProgramPath("Corvidane.ini"); }

std::string DefaultWorkFolder() { return ProgramFolder() + "/tmp/"; }

std::string ReadSetting(Setting::Key key, const std::string& defaultValue) {
    return ReadProfileString(SettingsFilePath(), key.section, key.key, defaultValue);
}

Outcome WriteSetting(Setting::Key key, const std::string& value) {
    // Cleared so that a write that fails without setting errno passes 0 rather than an older
    // value.
    errno = 0;
    if (WriteProfileString(SettingsFilePath(), key.section, key.key, value)) return Outcome::Done();
    return Outcome::FailedWithError("cannot write " + SettingsFilePath(), errno);
}

int ReadSettingInteger(Setting::Key key, const std::string& defaultValue) {
    const long long value = LeadingInteger(ReadSetting(key, defaultValue));
    // A value outside int range gives 0, e.g. "3000000000" -> 0, rather than a wrapped number.
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

Outcome CreateSettingsFileWhenMissing(const std::string& versionText) {
    std::error_code error;
    // exists() with an error code returns false when the file cannot be checked; that case fails
    // here instead of writing over a file that may be there.
    if (std::filesystem::exists(SettingsFilePath(), error)) return Outcome::Done();
    if (error) return Outcome::Failed("cannot write " + SettingsFilePath() + ": " + error.message());
    IniFile file;
    file.setValue(Setting::CurrentVersion.section, Setting::CurrentVersion.key, versionText);
    file.setValue(Setting::TempFolder.section, Setting::TempFolder.key, DefaultWorkFolder());
    file.setValue(Setting::SkinIndex.section, Setting::SkinIndex.key, "0");
    file.setValue(Setting::SkinTone.section, Setting::SkinTone.key, "0");
    file.setValue(Setting::SkinLight.section, Setting::SkinLight.key, "0");
    file.setValue(Setting::FirstRun.section, Setting::FirstRun.key, "1");
    errno = 0;
    if (file.save(SettingsFilePath())) return Outcome::Done();
    return Outcome::FailedWithError("cannot write " + SettingsFilePath(), errno);
}

std::string NormalizeWorkFolder(const std::string& folder) {
    std::string path(TrimSpacesAndTabs(folder));
    if (path.empty()) return DefaultWorkFolder();

    // Only "~" and "~/..." are expanded, and only when HOME is set and not empty; "~user" and an
    // unexpanded "~" fall through and are taken as relative paths.
    if (path == "~" || path.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (home && *home) path = std::string(home) + path.substr(1);
    }
    // path cannot be empty here; e.g. "work" -> "<program folder>/work/", and with HOME=/home/a,
    // "~/w" -> "/home/a/w/".
    if (path.front() != '/') path = ProgramFolder() + "/" + path;
    if (path.back() != '/') path += '/';
    return path;
}

Outcome EnsureFolderExists(const std::string& path) {
    if (path.empty()) return Outcome::Failed("no folder named");
    std::error_code error;
    // The error is kept only for the message; success is judged by IsFolder afterwards, so a
    // folder that already existed passes.
    std::filesystem::create_directories(path, error);
    std::string folder = path;
    if (IsFolder(folder)) return Outcome::Done();
    return Outcome::Failed("cannot create the folder " + path + ": " +
                           (error ? error.message() : std::string("a file of that name is in the way")));
}

/*
 * Keeps the program folder in one function-local string that ProgramFolder fills on its first call
 * from the parent of /proc/self/exe, or from the current folder when that link cannot be read.
 * SetProgramFolder uses up the same once flag with an empty body, so a folder set before the first
 * ProgramFolder call is not overwritten by detection. ProgramPath joins a relative path under that
 * folder. MissingProgram turns an unrunnable tool path into a message that tells apart three
 * cases: something unrunnable standing at the path, a missing link to an installed program, and a
 * missing package.
 */
#include "model/desktop/ProgramFolder.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "model/basics/Outcome.h"
#include "model/files/FileHelpers.h"

namespace {
std::string& folderStorage() {
    static std::string folder;
    return folder;
}
std::once_flag detectOnce;

void detectFromExecutable() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    folderStorage() = error ? std::filesystem::current_path().string() : exe.parent_path().string();
}
}  // namespace

const std::string& ProgramFolder() {
    std::call_once(detectOnce, [] {
        if (folderStorage().empty()) detectFromExecutable();
    });
    return folderStorage();
}

void SetProgramFolder(const std::string& folder) {
    // Running the once flag with nothing to do means a later ProgramFolder call skips detection
    // and returns the folder stored here.
    std::call_once(detectOnce, [] {});
    // Trailing slashes are dropped but a lone "/" is kept, e.g. "/tmp/x//" -> "/tmp/x".
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    folderStorage() = trimmed;
}

std::string ProgramPath(const std::string& relative) { return ProgramFolder() + "/" + relative; }

namespace {
// Follows links: true only for a regular file that access() reports executable.
bool Runnable(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// A path as a shell takes it: quoted when it holds anything but letters, digits and / . _ - +.
std::string ShellWord(const std::string& path) {
    // Anything outside the listed characters is single-quoted, and each ' inside becomes '\''
    // (close, escaped quote, reopen), e.g. it's -> 'it'\''s'.
    if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
        std::string::npos)
        return path;
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

std::optional<std::string> MissingProgram(std::string_view name, const std::string& path, std::string_view package,
                                          const std::string& installed) {
    if (Runnable(path)) return std::nullopt;
    std::error_code error;
    // symlink_status does not follow the link, so a dangling link still counts as there;
    // exists(path) below follows it, so that branch is taken only when the link's target or the
    // file itself exists but cannot run.
    const auto entry = std::filesystem::symlink_status(path, error);
    const bool there = !error && std::filesystem::exists(entry);
    // Something that is no dangling link stands there: it is what cannot run, not the package.
    if (there && std::filesystem::exists(path, error)) {
        const bool regular = std::filesystem::is_regular_file(path, error);
        // errno is read right after the failing access() call; a folder or other non-regular
        // target gets NotRegularFileReason instead.
        return std::string(name) + " at " + path + " cannot be run: " +
               (regular && ::access(path.c_str(), X_OK) != 0 ? ErrorText(errno) : std::string(NotRegularFileReason));
    }
    // Reached with nothing at path or with a dangling link; the ln -sf hint is given only when the
    // installed program itself can run.
    const std::string missing = std::string(name) + " was not found at " + path;
    if (Runnable(installed))
        return missing + ": the link to " + installed + " is missing (restore it with: ln -sf " + ShellWord(installed) +
               " " + ShellWord(path) + ")";
    return missing + " (install the package " + std::string(package) + ")";
}

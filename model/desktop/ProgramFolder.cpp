#include "model/desktop/ProgramFolder.h"

#include <filesystem>
#include <mutex>

#include <unistd.h>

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
    std::call_once(detectOnce, [] {});
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    folderStorage() = trimmed;
}

std::string ProgramPath(const std::string& relative) { return ProgramFolder() + "/" + relative; }

std::optional<std::string> MissingProgram(std::string_view name, const std::string& path, std::string_view package) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0) return std::nullopt;
    return std::string(name) + " was not found at " + path + " (install the package " + std::string(package) + ")";
}

#include "model/files/ScratchFolder.h"

#include "model/files/Leftovers.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& workFolder, const std::string& prefix) {
    std::error_code error;
    std::string base = workFolder.empty() ? std::filesystem::temp_directory_path(error).string() : workFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(base, error);
    if (!error) base = absolute.string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    RemoveDeadLeftoversOnce(base);
    // Named after the process, so that what a killed run leaves is removed later.
    std::string pattern = base + "/" + LeftoverPrefix() + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()))
        path_ = pattern;
    else
        error_ = "cannot make a folder in " + base + ": " + std::system_category().message(errno);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

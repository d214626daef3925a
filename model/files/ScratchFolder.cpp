#include "model/files/ScratchFolder.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/basics/Outcome.h"
#include "model/files/FileHelpers.h"
#include "model/files/Leftovers.h"
#include "model/files/TextFileWriter.h"

namespace {
// What the probe writes: more than a block or two, so a disk with a few blocks left is seen as full.
constexpr std::size_t kProbeBytes = 64 << 10;
}  // namespace

std::string FolderWriteTrouble(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY)) return ErrorText(EROFS);
    std::string probe;
    const int fd = CreateFileBeside(folder + "/probe", probe);
    if (fd < 0) return ErrorText(errno);
    const std::string zeros(kProbeBytes, '\0');
    std::string trouble;
    for (std::size_t written = 0; written < zeros.size() && trouble.empty();) {
        const ssize_t step = ::write(fd, zeros.data() + written, zeros.size() - written);
        if (step < 0 && errno != EINTR) trouble = ErrorText(errno);
        if (step > 0) written += static_cast<std::size_t>(step);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return trouble;
}

std::string InWorkFolder(const std::string& why) { return why == NotRegularFileReason ? why : why + WorkFolderNote; }

ScratchFolder::ScratchFolder(const std::string& workFolder, const std::string& prefix) : chosen_(!workFolder.empty()) {
    std::error_code error;
    base_ = chosen_ ? workFolder : std::filesystem::temp_directory_path(error).string();
    const std::filesystem::path absolute = std::filesystem::absolute(base_, error);
    if (!error) base_ = absolute.string();
    while (base_.size() > 1 && base_.back() == '/') base_.pop_back();
    RemoveDeadLeftoversOnce(base_);
    // Named after the process, so that what a killed run leaves is removed later.
    std::string pattern = base_ + "/" + LeftoverPrefix() + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
        // Held until the folder is gone: any instance's sweep of the work folder leaves it, whatever
        // namespace this process lives in.
        lock_ = OpenLockedLeftover(path_);
    } else
        error_ = "cannot make a folder in " + std::string(chosen_ ? "the work folder " : "") + base_ + ": " +
                 ErrorText(errno) + (chosen_ ? WorkFolderNote : "");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    if (lock_ >= 0) ::close(lock_);
}

std::string ScratchFolder::trouble() const {
    const std::string why = FolderWriteTrouble(ok() ? path_ : base_);
    if (why.empty()) return why;
    return (chosen_ ? "the work folder " : "the folder ") + base_ + " cannot take a file: " + why +
           (chosen_ ? WorkFolderNote : "");
}

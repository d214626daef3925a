#include "model/files/Leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

namespace {
constexpr std::string_view kMark = ".corvidane-";
// How long a leftover must have been left alone before it is removed.
constexpr std::time_t kQuietSeconds = 60;

// The process a leftover's name belongs to; 0 when the name is no leftover's.
pid_t OwnerOf(std::string_view name) {
    if (!name.starts_with(kMark)) return 0;
    name.remove_prefix(kMark.size());
    pid_t pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 9; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// When the entry was last written, and for a folder what it holds directly.
std::time_t LastChange(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    std::time_t latest = info.st_mtime;
    if (!S_ISDIR(info.st_mode)) return latest;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        struct stat inner {};
        if (::lstat(it->path().c_str(), &inner) == 0) latest = std::max(latest, inner.st_mtime);
    }
    return latest;
}
}  // namespace

std::string LeftoverPrefix() { return std::string(kMark) + std::to_string(::getpid()) + "-"; }

int RemoveDeadLeftovers(const std::string& folder) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = OwnerOf(entry->d_name);
        if (owner <= 0 || owner == ::getpid() || Runs(owner)) continue;
        const std::string path = base + entry->d_name;
        if (now - LastChange(path) < kQuietSeconds) continue;
        std::error_code ignored;
        if (std::filesystem::remove_all(path, ignored) > 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

void RemoveDeadLeftoversOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        const std::lock_guard lock(mutex);
        if (!seen.insert(folder).second) return;
    }
    RemoveDeadLeftovers(folder);
}

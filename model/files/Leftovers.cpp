#include "model/files/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {
constexpr std::string_view kMark = ".corvidane-";
// How long a leftover must have been left alone before it is judged.
constexpr std::time_t kQuietSeconds = 60;
// How many leftovers too young to judge a folder remembers for its next look.
constexpr std::size_t kRememberedYoung = 16;

// Whether a name is a leftover's: the mark, a process id and '-'.
bool IsLeftoverName(std::string_view name) {
    if (!name.starts_with(kMark)) return false;
    name.remove_prefix(kMark.size());
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    return digits > 0 && digits < name.size() && name[digits] == '-';
}

// When the entry was last written, and for a folder what it holds directly; 0 when it is gone.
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

// Removes the leftover at path when no owner holds its lock; false when it stays.
bool RemoveUnheld(const std::string& path) {
    struct stat entry {};
    // A link cannot be locked: only the second name of an output that was a link is one, kept for a
    // moment while files are placed together. Its making changed its status time, which tells when.
    if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return std::time(nullptr) - entry.st_ctime >= kQuietSeconds && ::unlink(path.c_str()) == 0;
    const int lock = OpenLockedLeftover(path);
    if (lock < 0) return false;
    // The name must still be what was locked: its owner may have removed it and another made a new
    // leftover of that name meanwhile.
    struct stat locked {};
    struct stat named {};
    bool removed = false;
    if (::fstat(lock, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
        std::error_code ignored;
        removed = std::filesystem::remove_all(path, ignored) > 0;
    }
    ::close(lock);
    return removed;
}

// Looks at the folder's leftovers: removes those no owner holds, and gives those too young to judge.
int Sweep(const std::string& folder, std::vector<std::string>* young) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsLeftoverName(entry->d_name) || std::string_view(entry->d_name).starts_with(LeftoverPrefix())) continue;
        const std::string path = base + entry->d_name;
        if (now - LastChange(path) < kQuietSeconds) {
            if (young && young->size() < kRememberedYoung) young->push_back(path);
            continue;
        }
        if (RemoveUnheld(path)) ++removed;
    }
    ::closedir(listing);
    return removed;
}
}  // namespace

const std::string& LeftoverPrefix() {
    static const std::string prefix = [] {
        // Where the system has no random bytes to give at once, the clock tells two starts apart.
        unsigned value = 0;
        if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
            value = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
        char token[9];
        std::snprintf(token, sizeof token, "%08x", value);
        return std::string(kMark) + std::to_string(::getpid()) + "-" + token + "-";
    }();
    return prefix;
}

bool LockLeftover(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

int OpenLockedLeftover(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) return -1;
    const int flags = S_ISDIR(info.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (LockLeftover(fd)) return fd;
    ::close(fd);
    return -1;
}

int RemoveDeadLeftovers(const std::string& folder) { return Sweep(folder, nullptr); }

void RemoveDeadLeftoversOnce(const std::string& folder) {
    static std::mutex mutex;
    // The folders looked at, with the leftovers that were too young to judge then.
    static std::map<std::string, std::vector<std::string>> looked;
    std::vector<std::string> young;
    {
        const std::lock_guard lock(mutex);
        const auto [entry, first] = looked.try_emplace(folder);
        if (!first) {
            if (entry->second.empty()) return;
            young.swap(entry->second);  // another thread that comes meanwhile finds nothing to look at
        }
    }
    // A folder looked at before is looked at again once one of its young leftovers may be judged
    // (one that went meanwhile was its owner's to remove); the others are kept in mind.
    const std::time_t now = std::time(nullptr);
    const bool due = std::any_of(young.begin(), young.end(), [now](const std::string& path) {
        const std::time_t changed = LastChange(path);
        return changed != 0 && now - changed >= kQuietSeconds;
    });
    if (!young.empty() && !due) {
        std::erase_if(young, [](const std::string& path) { return LastChange(path) == 0; });
        const std::lock_guard lock(mutex);
        looked[folder] = std::move(young);
        return;
    }
    young.clear();
    Sweep(folder, &young);
    const std::lock_guard lock(mutex);
    looked[folder] = std::move(young);
}

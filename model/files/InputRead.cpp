#include "model/files/InputRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
std::atomic<InputBlockHook> g_inputBlockHook{nullptr};
}  // namespace

FileStamp StampOfOpenFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool ChangedSince(int fd, const FileStamp& before) {
    if (before.size < 0) return false;
    return StampOfOpenFile(fd) != before;
}

ssize_t ReadInputBlock(int fd, char* into, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    const InputBlockHook hook = g_inputBlockHook.load(std::memory_order_acquire);
    if (hook && got > 0 && ::lseek(fd, 0, SEEK_CUR) == got) hook(fd);
    return got;
}

void SetInputBlockHook(InputBlockHook hook) { g_inputBlockHook.store(hook, std::memory_order_release); }

bool FirstBlockHoldsNul(const std::string& path) {
    // Left non-blocking (a regular file reads the same either way; a FIFO swapped in meanwhile reads as
    // empty instead of waiting): one open and one read per ticked file, a batch's cost is its files'.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    char block[kTextJudgedBytes];
    // One read: a regular file hands over all it has up to the size asked for.
    ssize_t got = 0;
    do {
        got = ::read(fd, block, sizeof block);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 && std::memchr(block, '\0', static_cast<std::size_t>(got)) != nullptr;
}

#include "model/files/InputRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "model/files/FileHelpers.h"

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
    const int fd = OpenForReading(path);
    if (fd < 0) return false;
    char block[kTextJudgedBytes];
    std::size_t held = 0;
    while (held < sizeof block) {
        ssize_t got = 0;
        do {
            got = ::read(fd, block + held, sizeof block - held);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) break;
        held += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return std::memchr(block, '\0', held) != nullptr;
}

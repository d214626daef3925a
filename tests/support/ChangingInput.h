#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "model/files/InputRead.h"

// Makes one file change in the middle of every reading of it, as when another program writes it
// meanwhile: after the first block a reader takes from it (through ReadInputBlock), the file grows by
// a record or is cut to nothing. Deterministic: the change always falls between the start and the end
// of the reading. Only one at a time; the hook is removed again when it goes.
class ChangingInput {
public:
    enum class Change { Grows, Truncated };

    ChangingInput(std::string path, Change change) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        const std::lock_guard lock(Mutex());
        State() = {std::move(path), change, info.st_dev, info.st_ino, 0};
        SetInputBlockHook(&Hook);
    }
    ~ChangingInput() {
        SetInputBlockHook(nullptr);
        const std::lock_guard lock(Mutex());
        State() = {};
    }
    ChangingInput(const ChangingInput&) = delete;
    ChangingInput& operator=(const ChangingInput&) = delete;

    // How many readings of the file were changed so far.
    static int Changes() {
        const std::lock_guard lock(Mutex());
        return State().changes;
    }

private:
    struct Target {
        std::string path;
        Change change = Change::Grows;
        dev_t device = 0;
        ino_t inode = 0;
        int changes = 0;
    };
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static Target& State() {
        static Target target;
        return target;
    }
    static void Hook(int fd) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return;
        const std::lock_guard lock(Mutex());
        Target& target = State();
        if (info.st_dev != target.device || info.st_ino != target.inode) return;
        ++target.changes;
        // A failed change leaves the file as it was, and the test sees no change.
        if (target.change == Change::Truncated) {
            [[maybe_unused]] const int cut = ::truncate(target.path.c_str(), 0);
            return;
        }
        const int out = ::open(target.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (out < 0) return;
        static constexpr char kRecord[] = ">late\nATGAAACCCTGA\n";
        [[maybe_unused]] const ssize_t written = ::write(out, kRecord, sizeof kRecord - 1);
        ::close(out);
    }
};

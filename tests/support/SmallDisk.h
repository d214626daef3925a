#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

// A real full disk for tests of external programs, which a file-size limit cannot stand in for (the
// process runner gives every program default signal handling, so SIGXFSZ would kill it instead):
// a tmpfs of `bytes` mounted on a fresh folder, unmounted at the end of scope. Mounting needs root;
// where it is refused, ok() is false and SKIP_WITHOUT_SMALL_DISK skips the test saying why.
class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) : folder_("corvidane-small-disk-") {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) mounted_ = true;
        else error_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts it again read-only (what was written stays readable): a file system that takes no file.
    bool makeReadOnly() {
        return mounted_ && ::mount(nullptr, folder_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills what room is left with a file of its own, so that the next write finds the disk full.
    void fill() const {
        std::ofstream filler(folder_.file(".filler"), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }

    bool ok() const { return mounted_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string error_;
};

#define SKIP_WITHOUT_SMALL_DISK(disk)                                                                  \
    if (!(disk).ok()) GTEST_SKIP() << "no small tmpfs could be mounted here (it needs root): " << (disk).error()

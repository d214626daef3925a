#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Paths that name no regular file, as a dropped folder can hold them: a FIFO nobody writes to, a link
// to /dev/zero and a folder, each named like a FASTA file. A reader that opens the FIFO waits for a
// writer for ever; one that reads /dev/zero never reaches an end.
struct IrregularInputs {
    explicit IrregularInputs(const std::string& folder)
        : fifo(folder + "/x.fasta"), zero(folder + "/z.fasta"), directory(folder + "/d.fasta") {
        ok = ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink("/dev/zero", zero.c_str()) == 0 &&
             std::filesystem::create_directory(directory);
    }
    std::vector<std::string> paths() const { return {fifo, zero, directory}; }

    // Lets a reader that did open the FIFO go on: a writer comes and goes, and the reader sees the end.
    void releaseFifoReaders() const {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }

    std::string fifo;
    std::string zero;
    std::string directory;
    bool ok = false;
};

// A file this process cannot read: one without read permission, or for root (whom permissions do not
// stop) a link to the process's own memory file, whose first bytes are unmapped, so its read fails.
// why is the system's reason.
struct UnreadableFile {
    explicit UnreadableFile(const std::string& folder) : path(folder + "/locked.fasta") {
        if (::geteuid() == 0) {
            ok = ::symlink("/proc/self/mem", path.c_str()) == 0;
            why = "Input/output error";
        } else {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0000);
            ok = fd >= 0 && ::write(fd, ">a\nACGT\n", 9) == 9;
            if (fd >= 0) ::close(fd);
            why = "Permission denied";
        }
    }
    std::string path;
    std::string why;
    bool ok = false;
};

// A file of 4 TiB that takes no room on the disk (its bytes are all zero): more than any loader may
// hold, and more than this machine's memory.
inline std::string SparseHugeFile(const std::string& folder) {
    const std::string path = folder + "/huge.fasta";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool made = fd >= 0 && ::ftruncate(fd, std::int64_t{1} << 42) == 0;
    if (fd >= 0) ::close(fd);
    return made ? path : "";
}

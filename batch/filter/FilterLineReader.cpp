#include "batch/filter/FilterLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

bool EndsLine(char c) { return c == '\n' || c == '\0' || c == '\x1A'; }

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsRegular() const {
        struct stat info {};
        return fd_ >= 0 && fstat(fd_, &info) == 0 && !S_ISDIR(info.st_mode);
    }
    // Bytes read into buffer; 0 at the end; -1 on an error.
    ssize_t Read(char* buffer, std::size_t size) {
        while (true) {
            const ssize_t got = read(fd_, buffer, size);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

private:
    int fd_;
};

void HandOver(std::string_view line, const std::function<void(std::string_view)>& onLine) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    onLine(line);
}

}  // namespace

bool ReadFilterLines(const std::string& path, const std::function<void(std::string_view line)>& onLine) {
    ReadOnlyFile file(path);
    if (!file.IsRegular()) return false;
    constexpr std::size_t kBlock = 1 << 20;
    std::vector<char> block(kBlock);
    std::string pending;  // the start of a line that goes on in the next block
    while (true) {
        const ssize_t got = file.Read(block.data(), block.size());
        if (got < 0) return false;
        if (got == 0) break;
        std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!EndsLine(bytes[i])) continue;
            if (pending.empty()) {
                HandOver(bytes.substr(start, i - start), onLine);
            } else {
                pending.append(bytes.substr(start, i - start));
                HandOver(pending, onLine);
                pending.clear();
            }
            start = i + 1;
        }
        pending.append(bytes.substr(start));
    }
    if (!pending.empty()) HandOver(pending, onLine);
    return true;
}

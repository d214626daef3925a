/*
 * Reads the gap and length pages' FASTA input as lines. ReadOnlyFile holds a descriptor opened for
 * reading, stamped at open, and closes it once; ReadFilterLinePieces cuts 1 MiB blocks into line
 * pieces, carrying a CR across block borders; ReadFilterLines glues those pieces back into whole
 * lines.
 */
#include "batch/filter/FilterLineReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"

namespace {

// Any of the three bytes ends a line.
bool EndsLine(char c) { return c == '\n' || c == '\0' || c == '\x1A'; }

// Not copyable, so the descriptor is closed exactly once, by the destructor.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : fd_(OpenForReading(path)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False both for a failed open and for a folder or other non-regular file.
    bool IsRegular() const {
        struct stat info {};
        return fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    // Bytes read into buffer; 0 at the end; -1 on an error.
    ssize_t Read(char* buffer, std::size_t size) { return ReadInputBlock(fd_, buffer, size); }
    bool ChangedSinceOpened() const { return ChangedSince(fd_, stamp_); }

private:
    int fd_;
    // Declared after fd_, so it is set from a descriptor that is already open; an empty stamp when
    // the open failed.
    FileStamp stamp_ = fd_ >= 0 ? StampOfOpenFile(fd_) : FileStamp{};
};

}  // namespace

ReadResult ReadFilterLinePieces(
    const std::string& path, const std::function<void(std::string_view piece, bool lineStart, bool lineEnd)>& onPiece,
    const std::function<bool()>& stop) {
    ReadOnlyFile file(path);
    using Fault = ReadResult::Fault;
    if (!file.IsRegular()) return {Fault::Unreadable};
    constexpr std::size_t kBlock = 1 << 20;
    std::vector<char> block(kBlock);
    bool atLineStart = true;
    // A CR that ended a block: it is dropped when the line ends right after it, else handed over.
    bool heldCr = false;
    // atLineStart becomes true after a piece that ends a line, so the next piece is marked as the
    // start of one.
    const auto hand = [&](std::string_view piece, bool lineEnd) {
        onPiece(piece, atLineStart, lineEnd);
        atLineStart = lineEnd;
    };
    // A CR held from the end of the last block is dropped when the next piece is empty. Block
    // "AC\r" then "\n": line "" drops it, giving "AC". Block "AC\r" then "GT\n": it is handed
    // alone, giving "AC\rGT".
    const auto handHeldCr = [&](std::string_view next) {
        if (heldCr && !next.empty()) hand("\r", false);
        heldCr = false;
    };
    while (true) {
        // Asked before each block, so a cancel takes effect within one block's worth of reading.
        if (stop && stop()) return {Fault::Stopped};
        const ssize_t got = file.Read(block.data(), block.size());
        if (got < 0) return {Fault::Unreadable};
        if (got == 0) break;
        const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!EndsLine(bytes[i])) continue;
            std::string_view line = bytes.substr(start, i - start);
            handHeldCr(line);
            // A CR directly before the line end is dropped, so CR LF files give the same lines as
            // LF files.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            hand(line, true);
            start = i + 1;
        }
        std::string_view rest = bytes.substr(start);
        handHeldCr(rest);
        // A trailing CR is held back because the next block may begin with the LF that makes it a
        // line ending.
        if (!rest.empty() && rest.back() == '\r') {
            heldCr = true;
            rest.remove_suffix(1);
        }
        // An empty rest is not handed over, so only the final piece of a line can be empty.
        if (!rest.empty()) hand(rest, false);
    }
    if (!atLineStart || heldCr) hand({}, true);  // a last line without a line end
    // Checked only after the whole file is read; the lines already handed over stay handed over.
    if (file.ChangedSinceOpened()) return {Fault::Changed};
    return {};
}

// Builds ReadFilterLines on the piece reader.
ReadResult ReadFilterLines(const std::string& path, const std::function<void(std::string_view line)>& onLine,
                           const std::function<bool()>& stop) {
    std::string pending;  // a line that goes on in the next block
    return ReadFilterLinePieces(
        path,
        [&](std::string_view piece, bool lineStart, bool lineEnd) {
            // A line that fits in one block passes through without copying; longer ones gather in
            // pending.
            if (lineStart && lineEnd) return onLine(piece);
            pending.append(piece);
            if (!lineEnd) return;
            onLine(pending);
            pending.clear();
        },
        stop);
}

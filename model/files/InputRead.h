#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the readers of ticked input files share: how a file is read block by block, how a reader tells
// that the file changed under it, and how its reading ended.

// An open file's size and modification time, as its descriptor tells them.
struct FileStamp {
    std::int64_t size = -1;  // -1: not known (fstat failed, or not a regular file)
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOfOpenFile(int fd);

// Whether the open regular file's size or modification time now differs from `before`: it was
// truncated, grew or was written while it was read, so the bytes read are no state the file was ever
// in. False for what has no stamp (a pipe).
bool ChangedSince(int fd, const FileStamp& before);

// Reads up to size bytes into `into`, again after a signal: the bytes read, 0 at the end, -1 on an
// error. Every reader of a ticked input reads its blocks through this.
ssize_t ReadInputBlock(int fd, char* into, std::size_t size);

// For tests only: called with the descriptor after the first block of every reading through
// ReadInputBlock (a block that ends where it began, at the file's start), so a test can change the
// file in the middle of each reading. Null (the default) for none.
using InputBlockHook = void (*)(int fd);
void SetInputBlockHook(InputBlockHook hook);

// How many bytes of a file's start decide whether it is text: a NUL byte among them makes it binary
// data (pictures, archives, word-processor and UTF-16 files hold one at once), never FASTA text.
inline constexpr std::size_t kTextJudgedBytes = 8192;
// Whether the first kTextJudgedBytes of the file at path hold a NUL byte; false when it cannot be
// read. Opened and read without waiting, so a FIFO reads as empty.
bool FirstBlockHoldsNul(const std::string& path);

// How a reader's pass through an input file ended. True when the file was read (or the receiver of
// what was read stopped it); otherwise `fault` says why not.
struct ReadResult {
    enum class Fault {
        None,
        Unreadable,  // it could not be opened, is no regular file, or a read failed part way
        Changed,     // its size or modification time differed at the end of the reading from the start
        Stopped,     // a cancel stopped the reading
    };
    Fault fault = Fault::None;
    // Where a NUL or 0x1A byte ended the text, by the reading rule of the FASTA reader, while more of
    // the file followed it that was not read; -1 when the text ran to the file's end.
    std::int64_t textEndsAt = -1;
    char textEndByte = 0;        // the byte at textEndsAt
    std::int64_t fileSize = -1;  // the file's size when it was read, when known
    // The text's lines end with CR alone (no LF at all), so the FASTA reader takes it for one line.
    bool crOnlyLineEnds = false;

    // The reading worked, and the text ran to the file's end line by line: nothing to say about it.
    bool Whole() const { return fault == Fault::None && textEndsAt < 0 && !crOnlyLineEnds; }

    // Whether the reading worked. Implicit, so that a caller that only asks whether it worked reads
    // it as the bool it always was.
    operator bool() const { return fault == Fault::None; }  // NOLINT(google-explicit-constructor)
};

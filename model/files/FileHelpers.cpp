/*
 * Reads files whole or line by line, always through descriptors opened by OpenForReading, and adds
 * path, time and sorting helpers. Whole-file readers go through ReadWholeFileInto. It refuses
 * non-regular files and sizes beyond the caller's ReadLimit or the free memory, and ForEachLine
 * then splits the bytes for ReadTextFile, ForEachFileLine and FastaOneLine. SameFileBytes and
 * ForEachLineStartingWith instead stream in 64 KiB reads, so their memory stays fixed. Failures
 * come back as reason texts or false.
 */
#include "model/files/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "model/basics/CancelToken.h"
#include "model/basics/HugePages.h"
#include "model/basics/MemoryReach.h"
#include "model/basics/NumberText.h"
#include "model/basics/Outcome.h"
#include "model/basics/TextCleaning.h"
#include "model/files/FastaHeaderLine.h"

namespace {

// Files below this never weigh memory: reading what is free costs more than such a file.
constexpr std::int64_t kSmallFile = 16 << 20;

// Divides reach by the per-byte cost rather than multiplying size. Example: with per 2 and reach
// 100 MB, a 40 MB file passes and a 60 MB file is refused. Files under kSmallFile/per skip the
// memory query, and a negative reach accepts the file.
std::string MemoryRefusal(std::int64_t size, const ReadLimit& limit) {
    const std::int64_t per = std::max(1, limit.heldPerFileByte);
    if (size < kSmallFile / per) return "";
    const std::int64_t reach = MemoryWithinReach();
    if (reach < 0 || size <= reach / per) return "";
    return GroupedNumber(static_cast<std::uint64_t>(size)) + " bytes, more than the memory free can hold (" +
           GroupedNumber(static_cast<std::uint64_t>(reach)) + " bytes free)";
}

// The window's own maxBytes is tested first, so its message takes precedence over the memory one;
// -1 switches it off.
std::string SizeRefusal(std::int64_t size, const ReadLimit& limit) {
    if (limit.maxBytes >= 0 && size > limit.maxBytes)
        return GroupedNumber(static_cast<std::uint64_t>(size)) + " bytes, more than the " +
               GroupedNumber(static_cast<std::uint64_t>(limit.maxBytes)) + " bytes this window opens";
    return MemoryRefusal(size, limit);
}

// Reads the whole file, opened read-only so that a write-protected input is still read: "" when it
// was read, else why not (see ReadTextFile). A path that names no regular file is not opened.
std::string ReadWholeFileInto(const std::string& path, std::string& bytes, const CancelToken* cancel = nullptr,
                              const ReadLimit& limit = {.heldPerFileByte = 1}) {
    // Cleared first so the caller sees empty bytes on every failure, early returns included.
    bytes.clear();
    // Judged by name before opening; fstat below judges the opened file again, since the name may
    // lead elsewhere by then.
    if (IsIrregularFile(path)) return NotRegularFileReason;
    const int fd = OpenForReading(path);
    if (fd < 0) return ErrorText(errno);
    std::string failure;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failure = ErrorText(errno);
    else if (!S_ISREG(info.st_mode))
        failure = NotRegularFileReason;  // it changed since it was judged
    else
        failure = SizeRefusal(static_cast<std::int64_t>(info.st_size), limit);
    // Reserving st_size lets append fill a file of unchanged size without reallocating; a
    // bad_alloc from reserve or append becomes a reason text.
    try {
        if (failure.empty()) {
            bytes.reserve(static_cast<std::size_t>(info.st_size));
            AdviseHugePages(bytes.data(), bytes.capacity());
        }
        char buffer[1 << 16];
        while (failure.empty()) {
            if (cancel && cancel->cancelled()) {
                failure = "cancelled";
                break;
            }
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // An interrupted read is retried, and the cancel check runs again first.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failure = ErrorText(errno);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // A file that grows while it is read (or tells no size, as some system files) is held
            // to the same rule.
            if (bytes.size() > static_cast<std::size_t>(info.st_size))
                failure = SizeRefusal(static_cast<std::int64_t>(bytes.size()), limit);
        }
    } catch (const std::bad_alloc&) {
        failure = "not enough memory to hold it";
    }
    ::close(fd);
    // Swapping with an empty string releases the capacity, not just the contents.
    if (!failure.empty()) std::string().swap(bytes);
    return failure;
}

// Calls line(text) for every line of the bytes: a line ends at LF, a CR just before the LF is
// dropped, and a last line without LF counts when it is not empty.
template <typename LineFunction>
void ForEachLine(std::string_view bytes, LineFunction line) {
    // Example: "a\r\nb\rc" gives "a" and "b\rc". A CR is dropped only when an LF follows it, so a
    // final line without LF keeps a trailing CR, and a closing LF adds no empty line.
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        // The stop > start test keeps the CR check inside the line, so an empty line never looks
        // at the previous line's byte.
        if (end < bytes.size() && stop > start && bytes[stop - 1] == '\r') --stop;
        line(bytes.substr(start, stop - start));
        start = next;
    }
}

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// value / 10 % 10 keeps exactly two digits; 7 gives "07".
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

// O_NONBLOCK keeps open() on a FIFO from waiting for a writer; the flag is cleared afterwards so
// that reads block as usual.
int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Followed uses stat, so a link counts as its target; Replaced uses lstat and lets the link itself
// pass. A name that stat cannot reach gives false.
bool IsIrregularFile(const std::string& path, LinkUnderName link) {
    struct stat info {};
    if (link == LinkUnderName::Followed) return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    return ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode);
}

// A failed stat and a non-regular file both give -1, so callers cannot tell them apart.
std::int64_t FileSizeOrUnknown(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

// The reason text is dropped: every refusal, memory included, becomes nullopt, and the memory test
// weighs one byte held per file byte.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFileInto(path, bytes).empty()) return std::nullopt;
    return bytes;
}

namespace {
// A regular file opened for reading and its size; no descriptor and size 0 for anything else.
struct OpenedFile {
    // The name is judged first so a FIFO or device is never opened; a descriptor whose fstat fails
    // or shows a non-regular file is closed, leaving fd -1 and size 0.
    explicit OpenedFile(const std::string& path) {
        if (IsIrregularFile(path)) return;
        fd = OpenForReading(path);
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0) size = static_cast<std::int64_t>(info.st_size);
    }
    ~OpenedFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int fd = -1;
    std::int64_t size = 0;
};

// Reads up to size bytes, fewer only at the end of the file; -1 when a read fails.
ssize_t ReadFully(int fd, char* data, std::size_t size) {
    // Loops because read may return fewer bytes than asked; only end of file ends it short.
    std::size_t got = 0;
    while (got < size) {
        const ssize_t step = ::read(fd, data + got, size - got);
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) return -1;
        if (step == 0) break;
        got += static_cast<std::size_t>(step);
    }
    return static_cast<ssize_t>(got);
}
}  // namespace

// Two paths that are unreadable or not regular both report size 0 and so compare equal, as does
// such a path against an empty file.
bool SameFileBytes(const std::string& a, const std::string& b, const CancelToken* cancel) {
    const OpenedFile first(a);
    const OpenedFile second(b);
    if (first.size != second.size) return false;
    if (first.size == 0) return true;  // both empty, or neither readable
    constexpr std::size_t kBlock = 1 << 16;
    std::string blockA(kBlock, '\0');
    std::string blockB(kBlock, '\0');
    for (;;) {
        if (cancel && cancel->cancelled()) return false;
        // Each side reads a full block, so short reads cannot misalign the comparison; unequal
        // counts mean a file changed length after its fstat.
        const ssize_t gotA = ReadFully(first.fd, blockA.data(), kBlock);
        const ssize_t gotB = ReadFully(second.fd, blockB.data(), kBlock);
        if (gotA < 0 || gotB < 0 || gotA != gotB) return false;
        // Reached only when both files end on the same read.
        if (gotA == 0) return true;
        if (std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(gotA)) != 0) return false;
    }
}

bool ForEachFileLine(const std::string& path, const std::function<void(std::string_view)>& line, bool endAtNulOr1A) {
    std::string bytes;
    if (!ReadWholeFileInto(path, bytes).empty()) return false;
    std::string_view text = bytes;
    // Cuts at the earlier of the first NUL and the first 0x1A; find gives npos for one that is
    // absent, so the whole text stays when neither occurs.
    if (endAtNulOr1A) text = text.substr(0, std::min(text.find('\0'), text.find('\x1A')));
    ForEachLine(text, line);
    return true;
}

// Decides at each line start whether the line is wanted and copies only wanted bytes into kept, so
// an unwanted line of any length costs nothing, while a wanted one may grow kept across reads.
bool ForEachLineStartingWith(const std::string& path, char first, const std::function<bool(std::string_view)>& line,
                             const std::function<bool()>& stop) {
    const int fd = OpenForReading(path);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[1 << 16];
    std::string kept;  // the wanted line being read, when it spans reads
    bool atLineStart = true;
    bool wanted = false;  // the current line began with `first`
    bool ok = true;
    bool stopped = false;
    while (!stopped) {
        if (stop && stop()) break;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (!chunk.empty() && !stopped) {
            // atLineStart carries across reads, so a line split by a read boundary keeps the
            // verdict taken from its first byte.
            if (atLineStart) wanted = chunk.front() == first;
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (wanted) kept.append(piece);
            if (end == std::string_view::npos) {
                atLineStart = false;
                break;
            }
            if (wanted) {
                // Only one CR just before the LF is dropped, as in ForEachLine.
                if (kept.ends_with('\r')) kept.pop_back();
                stopped = !line(kept);
                kept.clear();
            }
            atLineStart = true;
            chunk.remove_prefix(end + 1);
        }
    }
    // A wanted last line without LF is delivered here with any trailing CR kept, as in
    // ForEachLine; line's return value no longer matters.
    if (wanted && !atLineStart && !stopped && !kept.empty()) line(kept);
    ::close(fd);
    return ok;
}

// Judges by stat alone; a size that cannot be told gives "".
std::string ReadRefusal(const std::string& path, const ReadLimit& limit) {
    if (IsIrregularFile(path)) return NotRegularFileReason;
    const std::int64_t size = FileSizeOrUnknown(path);
    return size < 0 ? "" : SizeRefusal(size, limit);
}

FileText ReadTextFile(const std::string& path, const CancelToken* cancel, const ReadLimit& limit) {
    FileText read;
    std::string bytes;
    read.failure = ReadWholeFileInto(path, bytes, cancel, limit);
    if (!read.ok()) return read;
    // A file whose lines all end in CR LF is its own text: no copy (of up to a file's size in fresh
    // memory) is made.
    if (bytes.empty() || bytes.back() == '\n') {
        bool crLfOnly = true;
        for (std::size_t at = bytes.find('\n'); crLfOnly && at != std::string::npos; at = bytes.find('\n', at + 1))
            crLfOnly = at > 0 && bytes[at - 1] == '\r';
        if (crLfOnly) {
            read.text = std::move(bytes);
            return read;
        }
    }
    try {
        // The extra bytes leave room for added CRs, one per 32 bytes plus two for a last line
        // without LF; shorter lines only make append grow the string.
        read.text.reserve(bytes.size() + bytes.size() / 32 + 2);
        AdviseHugePages(read.text.data(), read.text.capacity());
        ForEachLine(bytes, [&](std::string_view line) {
            read.text.append(line);
            read.text += "\r\n";
        });
    } catch (const std::bad_alloc&) {
        // The partial text is released and the failure set, so ok() is false and the text is
        // empty.
        std::string().swap(read.text);
        read.failure = "not enough memory to hold it";
    }
    return read;
}

FileText ReadFastaOneLine(const std::string& path) {
    FileText read;
    std::string bytes;
    read.failure = ReadWholeFileInto(path, bytes);
    if (!read.ok()) return read;
    try {
        read.text = FastaOneLine(bytes);
    } catch (const std::bad_alloc&) {
        read.failure = "not enough memory to hold it";
    }
    return read;
}

// Skips lines until the first header, puts each header on a line of its own and joins the sequence
// lines after it with no separator. Example: "x\n>a\nAC\nGT\n>b\nTT" gives
// ">a\r\nACGT\r\n>b\r\nTT".
std::string FastaOneLine(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    bool inRecords = false;
    ForEachLine(bytes, [&](std::string_view line) {
        // Header lines by the program's reading rule; a CR before a header's '>' goes with the blanks.
        const bool header = IsFastaHeaderLine(line);
        // Headers lose the blanks and CRs before '>' and their trailing blanks; other lines are
        // trimmed on both ends.
        line = header ? TrimBlanksEnd(line.substr(LineStartBlanks(line))) : TrimBlanks(line);
        if (!inRecords) {
            if (!header) return;
            inRecords = true;
            text.append(line);
            text += "\r\n";
        } else if (header) {
            text += "\r\n";
            text.append(line);
            text += "\r\n";
        } else {
            text.append(line);
        }
    });
    return text;
}

// The root is remembered before stripping, since stripping "/" leaves "". The caller's variable
// then holds "", while "/" itself is still checked.
bool IsFolder(std::string& path) {
    const bool root = path == "/";
    StripTrailingBackslash(path);
    if (path.empty() && !root) return false;
    struct stat info {};
    return ::stat(root ? "/" : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void StripTrailingBackslash(std::string& path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
}

std::string FileExtension(const std::string& path) {
    const std::string name = FileNameOfPath(path);
    // Only the file name is searched, so a dot in a folder name ("/a.b/c") gives "".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PathWithoutExtension(const std::string& path, bool keepFolder) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot is cut: "x.tar.gz" gives "x.tar", and ".bashrc" gives "".
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return keepFolder ? folder + name : name;
}

std::string FileNameOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// localtime_r fills a local tm instead of the shared static one that localtime uses.
std::string TimestampText(int kind) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TimestampText(local, kind);
}

// The year is written unpadded from tm_year + 1900; tm months count from 0 and are shifted to 1 to
// 12.
std::string TimestampText(const std::tm& local, int kind) {
    std::string text = std::to_string(local.tm_year + 1900);
    text += '-';
    AppendTwoDigits(text, local.tm_mon + 1);
    text += '-';
    AppendTwoDigits(text, local.tm_mday);
    if (kind != 1) return text;
    for (const int field : {local.tm_hour, local.tm_min, local.tm_sec}) {
        text += '-';
        AppendTwoDigits(text, field);
    }
    return text;
}

// Bytes compare unsigned, so bytes from 0x80 up sort after ASCII; with a common prefix the shorter
// text comes first ("ab" before "abc").
int CompareText(const std::string& a, const std::string& b, bool caseSensitive) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) {
            x = FoldAscii(x);
            y = FoldAscii(y);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Descending order only flips the comparator, so equal texts keep their input order in both
// directions.
void SortTextArray(std::vector<std::string>& texts, int order, bool caseSensitive) {
    if (order == 0) {
        std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
            return CompareText(a, b, caseSensitive) < 0;
        });
    } else if (order == 1) {
        std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
            return CompareText(a, b, caseSensitive) > 0;
        });
    }
}

// Matches ".fa" anywhere in the extension, so ".fastq" counts as well.
bool HasFastaExtension(const std::string& path) { return FileExtension(path).find(".fa") != std::string::npos; }

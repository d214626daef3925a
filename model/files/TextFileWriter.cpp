#include "model/files/TextFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"

namespace {
constexpr size_t kBufferSize = 1 << 20;
// A WholeOrNothing file is synced before it takes its name anyway: a large one goes to the disk in
// steps of this size while it is written, and each step leaves the page cache once it is on the
// disk. The final sync then has little left to do, and a gigabyte written needs a few steps of
// cache instead of a gigabyte of fresh memory.
constexpr unsigned long long kDiskStep = 8 << 20;
// Steps on their way to the disk before the writer waits for the oldest: one alone leaves the disk
// idle between steps.
constexpr unsigned long long kInFlight = 8 * kDiskStep;

// A name beside path that nothing holds yet, hidden, unique to this process. It is short whatever
// the path's own name is: a name of its own plus some 20 bytes would not fit where the file system
// allows 255 bytes a name, and a file with a long name could not be written at all.
std::string NameBeside(const std::string& path, const char* ending) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".corvidane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ending;
}

// The file a path stands for: a symbolic link's final target, so the link stays a link.
std::string FinalTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}
}  // namespace

int CreateFileBeside(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = NameBeside(path, ".part");
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return -1;
}

TextFileWriter::TextFileWriter(const std::string& path, Target target) : path_(path) {
    if (target == Target::WholeOrNothing) {
        path_ = FinalTarget(path);
        struct stat info {};
        const bool exists = ::stat(path_.c_str(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            target = Target::InPlace;  // a device or a pipe cannot be replaced, only written
        } else if (exists && S_ISREG(info.st_mode)) {
            keepMode_ = true;
            mode_ = info.st_mode & 07777;
            owner_ = info.st_uid;
            group_ = info.st_gid;
        }
    }
    if (target == Target::WholeOrNothing)
        fd_ = CreateFileBeside(path_, temporary_);
    else
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

TextFileWriter::~TextFileWriter() {
    // A writer that goes without Close has no one to tell: an InPlace file keeps what it got, a
    // WholeOrNothing one is dropped.
    if (temporary_.empty())
        static_cast<void>(Close());
    else
        Discard();
}

void TextFileWriter::Write(std::string_view text) {
    if (!Ok()) return;
    if (buffer_.size() + text.size() <= kBufferSize) {
        buffer_ += text;
        return;
    }
    flush();
    // A long text (a chromosome's residues) goes straight to the file instead of through the buffer.
    if (text.size() >= kBufferSize)
        writeAll(text.data(), text.size());
    else
        buffer_ += text;
}

void TextFileWriter::TruncateTo(unsigned long long position) {
    if (!Ok() || position >= Size()) return;
    if (position >= written_) {
        buffer_.resize(static_cast<size_t>(position - written_));
        return;
    }
    buffer_.clear();
    const auto offset = static_cast<off_t>(position);
    if (::ftruncate(fd_, offset) != 0 || ::lseek(fd_, offset, SEEK_SET) != offset) {
        ok_ = false;
        return;
    }
    written_ = position;
    sent_ = std::min(sent_, written_);
    dropped_ = std::min(dropped_, written_);
}

void TextFileWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

bool TextFileWriter::finish() {
    if (fd_ < 0) return false;
    flush();
    if (ok_ && keepMode_) {
        // Best effort: permissions and owner of the file replaced, where this process may set them.
        ::fchmod(fd_, static_cast<mode_t>(mode_));
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && (info.st_uid != owner_ || info.st_gid != group_) &&
            ::fchown(fd_, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) == 0)
            ::fchmod(fd_, static_cast<mode_t>(mode_));  // a change of owner may clear set-id bits
    }
    // The data must be on the disk before the rename makes it the file: a crash may otherwise leave
    // an empty file under the name. The folder is not synced after the rename: a crash then leaves
    // the old file or the new one, each whole, and a folder sync per output would cost a batch of
    // thousands of files far more than the data sync does.
    if (ok_ && ::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) ok_ = false;
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
}

bool TextFileWriter::Close() {
    if (temporary_.empty()) {
        if (fd_ < 0) return false;
        flush();
        if (::close(fd_) != 0) ok_ = false;
        fd_ = -1;
        return ok_;
    }
    if (!synced_) {
        if (fd_ < 0) return false;
        ok_ = finish();
    }
    // rename also fails where a folder stands under the name; the old file then stays as it was.
    if (ok_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) ok_ = false;
    if (!ok_) ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok_;
}

bool TextFileWriter::Sync() {
    if (temporary_.empty()) {
        if (fd_ >= 0) flush();
        return Ok();
    }
    if (synced_) return ok_;
    synced_ = true;
    if (!finish()) ok_ = false;
    std::string().swap(buffer_);  // a written file waiting for its name holds no buffer
    return ok_;
}

void TextFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool TextFileWriter::CloseTogether(std::initializer_list<TextFileWriter*> writers) {
    bool written = true;
    for (TextFileWriter* writer : writers) written = !writer->temporary_.empty() && writer->finish() && written;
    if (!written) {
        for (TextFileWriter* writer : writers) writer->Discard();
        return false;
    }
    // Each placed file keeps its old content under a second name until all are placed.
    struct Placed {
        TextFileWriter* writer;
        std::string kept;  // the old file's second name; "" when there was none
    };
    std::vector<Placed> placed;
    const auto undo = [&] {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (it->kept.empty())
                ::unlink(it->writer->path_.c_str());
            else
                std::rename(it->kept.c_str(), it->writer->path_.c_str());
        }
        for (TextFileWriter* writer : writers) writer->Discard();
        return false;
    };
    for (TextFileWriter* writer : writers) {
        Placed place{writer, {}};
        struct stat info {};
        if (::lstat(writer->path_.c_str(), &info) == 0) {
            // A hard link keeps the old file whole while the new one takes its name.
            bool linked = false;
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                place.kept = NameBeside(writer->path_, ".old");
                linked = ::link(writer->path_.c_str(), place.kept.c_str()) == 0;
                if (!linked && errno != EEXIST) break;
            }
            if (!linked) return undo();
        }
        if (std::rename(writer->temporary_.c_str(), writer->path_.c_str()) != 0) {
            if (!place.kept.empty()) ::unlink(place.kept.c_str());
            return undo();
        }
        writer->temporary_.clear();
        placed.push_back(std::move(place));
    }
    for (const Placed& place : placed)
        if (!place.kept.empty()) ::unlink(place.kept.c_str());
    return true;
}

void TextFileWriter::flush() {
    if (!buffer_.empty()) writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void TextFileWriter::writeAll(const char* data, size_t size) {
    while (ok_ && size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            ok_ = false;
        } else {
            data += written;
            size -= static_cast<size_t>(written);
            written_ += static_cast<unsigned long long>(written);
        }
    }
    if (!temporary_.empty() && written_ - sent_ >= kDiskStep) streamToDisk();
}

void TextFileWriter::streamToDisk() {
    // Errors here need no handling: the sync at Close reports any write that failed.
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_), SYNC_FILE_RANGE_WRITE);
    // The oldest bytes beyond kInFlight are waited for, then leave the page cache.
    const unsigned long long settled = written_ > kInFlight ? written_ - kInFlight : 0;
    if (settled > dropped_) {
        const auto offset = static_cast<off_t>(dropped_);
        const auto length = static_cast<off_t>(settled - dropped_);
        ::sync_file_range(fd_, offset, length,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::posix_fadvise(fd_, offset, length, POSIX_FADV_DONTNEED);
        dropped_ = settled;
    }
    sent_ = written_;
}

namespace {
bool HoldsLineBreak(std::string_view text) {
    return std::memchr(text.data(), '\n', text.size()) || std::memchr(text.data(), '\r', text.size());
}
}  // namespace

std::string HeaderLine(std::string_view name) {
    std::string line = ">";
    line += name;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

std::string_view FastaResidueLine(std::string_view residues) {
    while (IsFastaHeaderLine(residues)) residues.remove_prefix(LineStartBlanks(residues) + 1);
    return residues;
}

void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues) {
    if (HoldsLineBreak(name)) {
        out.WriteLine(HeaderLine(name));
    } else {
        out.Write(">");
        out.WriteLine(name);
    }
    out.WriteLine(FastaResidueLine(residues));
}

void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues) {
    if (HoldsLineBreak(name)) {
        out += HeaderLine(name);
    } else {
        out += '>';
        out += name;
    }
    out += "\r\n";
    out += FastaResidueLine(residues);
    out += "\r\n";
}

ReadResult AppendFile(const std::string& path, TextFileWriter& out, const std::function<bool()>& stop) {
    using Fault = ReadResult::Fault;
    const int fd = OpenForReading(path);
    if (fd < 0) return {Fault::Unreadable};
    struct stat info {};
    ReadResult read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) read.fault = Fault::Unreadable;
    const FileStamp stamp = StampOfOpenFile(fd);
    char buffer[1 << 16];
    while (read) {
        if (stop && stop()) {
            read.fault = Fault::Stopped;
            break;
        }
        const ssize_t got = ReadInputBlock(fd, buffer, sizeof buffer);
        if (got < 0) read.fault = Fault::Unreadable;
        if (got <= 0) break;
        out.Write(std::string_view(buffer, static_cast<size_t>(got)));
    }
    if (read && ChangedSince(fd, stamp)) read.fault = Fault::Changed;
    ::close(fd);
    return read;
}

#include "model/files/TextFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/basics/Outcome.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"
#include "model/files/Leftovers.h"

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

// The folder part of path, with its '/' ("" for a bare name).
std::string FolderOf(const std::string& path) { return path.substr(0, path.size() - FileNameOfPath(path).size()); }

// A name beside path that nothing holds yet, hidden, unique to this process. It is short whatever
// the path's own name is: a name of its own plus some 20 bytes would not fit where the file system
// allows 255 bytes a name, and a file with a long name could not be written at all.
std::string NameBeside(const std::string& path, const char* ending) {
    static std::atomic<unsigned> counter{0};
    return FolderOf(path) + LeftoverPrefix() + std::to_string(counter++) + ending;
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
    // What a killed run left in the folder goes before this run leaves anything there.
    RemoveDeadLeftoversOnce(FolderOf(path));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = NameBeside(path, ".part");
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held while the file is open here (or as a program's standard output): a sweep of the
            // folder by any instance leaves it. Where the file system has no locks, no sweep takes
            // the lock either, and the file is never taken from under its writer.
            static_cast<void>(LockLeftover(fd));
            temporary = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return -1;
}

bool TextFileWriter::accepts(const std::string& path) {
    if (!IsIrregularFile(path, LinkUnderName::Replaced)) return true;
    // A FIFO would hold the writer in open() until a reader comes; a device is no file of the user's.
    ok_ = false;
    error_ = NotRegularFileReason;
    return false;
}

void TextFileWriter::fail(const char* step) {
    if (error_.empty()) error_ = step ? std::string(step) + ": " + ErrorText(errno) : ErrorText(errno);
    ok_ = false;
}

TextFileWriter::TextFileWriter(const std::string& path, Target target) : path_(path) {
    if (target == Target::WholeOrNothingThroughLink) path_ = FinalTarget(path);
    if (!accepts(path_)) return;
    if (target == Target::InPlace) {
        // O_NOFOLLOW: a scratch file is the run's own, never a link planted in its place.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        struct stat info {};
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd_);
            fd_ = -1;
            accepts(path_);
        } else if (fd_ >= 0) {
            ::fcntl(fd_, F_SETFL, 0);
        }
        if (fd_ < 0 && error_.empty()) fail();
        return;
    }
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        keepMode_ = true;
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
    }
    static std::atomic<unsigned long long> opened{0};
    opened_ = opened++;
    fd_ = CreateFileBeside(path_, temporary_);
    if (fd_ < 0) fail();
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
        fail("cannot cut the file");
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

bool TextFileWriter::WriteOut() {
    if (fd_ < 0) return false;
    if (writtenOut_) return ok_;
    writtenOut_ = true;
    flush();
    if (ok_ && keepMode_) {
        // Best effort: permissions and owner of the file replaced, where this process may set them.
        ::fchmod(fd_, static_cast<mode_t>(mode_));
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && (info.st_uid != owner_ || info.st_gid != group_) &&
            ::fchown(fd_, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) == 0)
            ::fchmod(fd_, static_cast<mode_t>(mode_));  // a change of owner may clear set-id bits
    }
    std::string().swap(buffer_);  // a written file waiting for its name holds no buffer
    // The data starts on its way to the disk now; a sync later finds it there, or nearly.
    if (ok_ && !temporary_.empty()) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    return ok_;
}

bool TextFileWriter::finish() {
    if (!WriteOut()) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    // The data must be on the disk before the rename makes it the file: a crash may otherwise leave
    // an empty file under the name. The folder is not synced after the rename: a crash then leaves
    // the old file or the new one, each whole, and a folder sync per output would cost a batch of
    // thousands of files far more than the data sync does.
    if (ok_ && ::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail();
    if (::close(fd_) != 0) fail();
    fd_ = -1;
    return ok_;
}

namespace {
// File systems whose syncfs writes every dirty file of the file system and reports a failed write
// of any of them since the descriptor given was opened: there one sync serves a group of files.
bool SyncfsCoversItsFiles(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // XFS
        case 0x9123683E:  // Btrfs
        case 0xF2F52010:  // F2FS
        case 0x01021994:  // tmpfs
            return true;
        default:
            return false;
    }
}
}  // namespace

void TextFileWriter::SyncTogether(std::span<TextFileWriter* const> writers) {
    struct FileSystem {
        dev_t device;
        int fd;  // the descriptor opened first: a failed write since then shows in its syncfs
        unsigned long long opened;
        std::vector<TextFileWriter*> writers;
    };
    std::vector<FileSystem> systems;
    std::vector<TextFileWriter*> pending;
    for (TextFileWriter* writer : writers) {
        if (writer->synced_ || writer->temporary_.empty()) continue;
        writer->synced_ = true;
        if (writer->WriteOut()) {
            pending.push_back(writer);
        } else if (writer->fd_ >= 0) {
            ::close(writer->fd_);
            writer->fd_ = -1;
        }
    }
    // The writing of every file's data starts at once, so that the disk takes them together.
    for (TextFileWriter* writer : pending) ::sync_file_range(writer->fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (TextFileWriter* writer : pending) {
        // Waits for the file's own data; a failed write of it shows here, without a flush of the disk.
        if (::sync_file_range(writer->fd_, 0, 0,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
            writer->fail();
            continue;
        }
        struct stat info {};
        if (!SyncfsCoversItsFiles(writer->fd_) || ::fstat(writer->fd_, &info) != 0) {
            if (::fdatasync(writer->fd_) != 0 && errno != EINVAL && errno != EROFS) writer->fail();
            continue;
        }
        auto system =
            std::find_if(systems.begin(), systems.end(), [&](const FileSystem& s) { return s.device == info.st_dev; });
        if (system == systems.end())
            system = systems.insert(systems.end(), FileSystem{info.st_dev, writer->fd_, writer->opened_, {}});
        if (writer->opened_ < system->opened) {
            system->fd = writer->fd_;
            system->opened = writer->opened_;
        }
        system->writers.push_back(writer);
    }
    for (FileSystem& system : systems) {
        if (::syncfs(system.fd) == 0) continue;
        for (TextFileWriter* writer : system.writers) writer->fail();
    }
    for (TextFileWriter* writer : pending) {
        if (::close(writer->fd_) != 0) writer->fail();
        writer->fd_ = -1;
    }
}

bool TextFileWriter::Close() {
    if (temporary_.empty()) {
        if (fd_ < 0) return false;
        flush();
        if (::close(fd_) != 0) fail();
        fd_ = -1;
        return ok_;
    }
    if (!synced_) {
        if (fd_ < 0) return false;
        ok_ = finish();
    }
    // rename also fails where a folder stands under the name; the old file then stays as it was.
    if (ok_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) fail();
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
    return CloseTogether(std::span<TextFileWriter* const>(writers.begin(), writers.size()));
}

bool TextFileWriter::CloseTogether(std::span<TextFileWriter* const> writers) {
    bool written = true;
    for (TextFileWriter* writer : writers)
        written = !writer->temporary_.empty() && (writer->synced_ ? writer->ok_ : writer->finish()) && written;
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
    // The old files' locks, held until their second names are gone: a link carries the old file's
    // modification time, so a sweep of the folder could not tell it by its age (Leftovers.h).
    struct HeldLocks {
        std::vector<int> fds;
        ~HeldLocks() {
            for (const int fd : fds) ::close(fd);
        }
    } locks;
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
            if (const int lock = OpenLockedLeftover(writer->path_); lock >= 0) locks.fds.push_back(lock);
            bool linked = false;
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                place.kept = NameBeside(writer->path_, ".old");
                linked = ::link(writer->path_.c_str(), place.kept.c_str()) == 0;
                if (!linked && errno != EEXIST) break;
            }
            if (!linked) {
                writer->fail("cannot keep the old file");
                return undo();
            }
        }
        if (std::rename(writer->temporary_.c_str(), writer->path_.c_str()) != 0) {
            writer->fail();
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

std::string TextFileWriter::ErrorOf(std::initializer_list<TextFileWriter*> writers) {
    return ErrorOf(std::span<TextFileWriter* const>(writers.begin(), writers.size()));
}

std::string TextFileWriter::ErrorOf(std::span<TextFileWriter* const> writers) {
    for (const TextFileWriter* writer : writers)
        if (!writer->error_.empty()) return writer->error_;
    return {};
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
            fail();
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

namespace {
// The one layout of a record, handed piece by piece to put: a name without a line break (nearly every
// name) goes out as it is, without the copy HeaderLine makes.
template <class Put>
void LayOutFastaRecord(std::string_view name, std::string_view residues, Put&& put) {
    if (HoldsLineBreak(name)) {
        put(HeaderLine(name));
    } else {
        put(">");
        put(name);
    }
    put("\r\n");
    put(FastaResidueLine(residues));
    put("\r\n");
}
}  // namespace

void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues) {
    LayOutFastaRecord(name, residues, [&out](std::string_view piece) { out.Write(piece); });
}

void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues) {
    LayOutFastaRecord(name, residues, [&out](std::string_view piece) { out += piece; });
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

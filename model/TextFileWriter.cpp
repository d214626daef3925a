/*
 * Writes text files through a 1 MB buffer onto a raw descriptor. In WholeOrNothing mode the text
 * goes to a hidden temporary file beside the target, and only a successful Close renames it over
 * the target; otherwise the destructor or Discard deletes it. After any write or close error ok_
 * stays false, and later bytes are never written.
 */
#include "model/TextFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

int CreateFileBeside(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name is '.', the file name, '.', the pid, '-', the counter and '.part', in the target's
    // folder; O_EXCL never reuses an existing file, and only a name clash (EEXIST) leads to
    // another try, up to 100 in all.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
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
    if (target == Target::WholeOrNothing) fd_ = CreateFileBeside(path, temporary_);
    else fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    buffer_.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() {
    // Before Close a WholeOrNothing writer is discarded, so an unfinished text never replaces the
    // target; a plain writer is closed and keeps what was written.
    if (temporary_.empty()) Close();
    else Discard();
}

void TextFileWriter::Write(std::string_view text) {
    if (!Ok()) return;
    if (buffer_.size() + text.size() <= kBufferSize) {
        buffer_ += text;
        return;
    }
    flush();
    // A long text (a chromosome's residues) goes straight to the file instead of through the buffer.
    if (text.size() >= kBufferSize) writeAll(text.data(), text.size());
    else buffer_ += text;
}

void TextFileWriter::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

bool TextFileWriter::Close() {
    // A second Close returns false.
    if (fd_ < 0) return false;
    flush();
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    if (!temporary_.empty()) {
        // rename also fails where a folder stands under the name; the old file then stays as it was.
        if (ok_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) ok_ = false;
        if (!ok_) ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    return ok_;
}

void TextFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void TextFileWriter::flush() {
    if (!buffer_.empty()) writeAll(buffer_.data(), buffer_.size());
    // The buffer is cleared even when writing failed.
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
        }
    }
}

void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues) {
    out.Write(">");
    out.WriteLine(name);
    out.WriteLine(residues);
}

void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues) {
    out += '>';
    out += name;
    out += "\r\n";
    out += residues;
    out += "\r\n";
}

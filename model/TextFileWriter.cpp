#include "model/TextFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

TextFileWriter::TextFileWriter(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    buffer_.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() { Close(); }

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
    if (fd_ < 0) return false;
    flush();
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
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

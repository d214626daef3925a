#include "model/runs/FastaProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <string_view>

#include "model/basics/CancelToken.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/runs/RunReporter.h"
#include "model/basics/TextCleaning.h"

namespace {

// Follows the starts of lines through the bytes of a file, piece by piece, until a header line.
class HeaderSearch {
public:
    // False once the answer is known (a header, or the end of the text).
    bool Feed(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const char c = bytes[i];
            if (c == '\0' || c == '\x1A') return Stop(false);
            if (!lineStart_) {
                // Up to the next line end; a NUL or 0x1A on the way ends the text.
                const size_t newline = bytes.find('\n', i);
                const size_t end = newline == std::string_view::npos ? bytes.size() : newline;
                if (bytes.substr(i, end - i).find_first_of(std::string_view("\0\x1A", 2)) != std::string_view::npos)
                    return Stop(false);
                if (newline == std::string_view::npos) return true;
                lineStart_ = true;
                i = newline + 1;
                continue;
            }
            if (matched_ > 0) {  // inside a full-width blank or the byte-order mark
                if (c == blank_[matched_]) {
                    if (++matched_ == blank_.size()) matched_ = 0;
                    ++i;
                    continue;
                }
                matched_ = 0;
                lineStart_ = false;  // a broken blank is the line's first letter
                continue;
            }
            if (c == '>') return Stop(true);
            if (c == '\n' || c == ' ' || c == '\r') {
                ++i;
            } else if (c == kFullWidthBlank[0] || (atFileStart_ && c == kByteOrderMark[0])) {
                blank_ = c == kFullWidthBlank[0] ? kFullWidthBlank : kByteOrderMark;
                matched_ = 1;
                ++i;
            } else {
                lineStart_ = false;
            }
            atFileStart_ = false;
        }
        return true;
    }
    bool Found() const { return found_; }

private:
    bool Stop(bool found) {
        found_ = found;
        return false;
    }

    bool lineStart_ = true;
    bool atFileStart_ = true;
    bool found_ = false;
    std::string_view blank_;
    size_t matched_ = 0;
};

// Under the scanner's rule a '>' anywhere before the end of the text lies on a header line.
class AnyHeaderSearch {
public:
    bool Feed(std::string_view bytes) {
        const size_t stop = bytes.find_first_of(std::string_view(">\0\x1A", 3));
        if (stop == std::string_view::npos) return true;
        found_ = bytes[stop] == '>';
        return false;
    }
    bool Found() const { return found_; }

private:
    bool found_ = false;
};

template <class Search>
FastaContent Probe(int fd, Search search, const CancelToken* cancel) {
    std::array<char, 64 << 10> buffer;
    bool readFailed = false;
    for (;;) {
        if (cancel && cancel->cancelled()) return FastaContent::Unreadable;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readFailed = true;
        if (got <= 0 || !search.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)))) break;
    }
    if (search.Found()) return FastaContent::Records;
    return readFailed ? FastaContent::Unreadable : FastaContent::NoRecord;
}
}  // namespace

FastaContent ProbeFasta(const std::string& path, FastaRule rule, const CancelToken* cancel) {
    const int fd = OpenForReading(path);
    if (fd < 0) return FastaContent::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return FastaContent::Unreadable;
    }
    const FastaContent content =
        rule == FastaRule::Reader ? Probe(fd, HeaderSearch(), cancel) : Probe(fd, AnyHeaderSearch(), cancel);
    ::close(fd);
    return content;
}

bool ReportIfNoFastaRecord(const std::string& path, RunReporter& reporter, FastaRule rule) {
    if (ProbeFasta(path, rule, reporter.cancelToken()) != FastaContent::NoRecord) return false;
    reporter.fileFailed(path, NoFastaRecordReason);
    return true;
}

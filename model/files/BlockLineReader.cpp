/*
 * Splits an open file into lines through one buffer that grows only for long lines. refill moves
 * the unread tail to the front, doubles the buffer when one line fills it, reads the next block,
 * and cuts or rewrites it at NUL and 0x1A bytes. Next and NextHeader search from begin_ and
 * remember in lfChecked_ and headerMarkChecked_ how far they have already looked, so bytes are not
 * searched again after a refill. A returned line points into data_, so the next refill may move or
 * free what it shows.
 */
#include "model/files/BlockLineReader.h"

#include <algorithm>
#include <cstring>

#include "model/files/InputRead.h"

namespace {
// The buffer's starting size; it grows only when a single line fills it.
constexpr std::size_t kBlockSize = 256 * 1024;
}  // namespace

BlockLineReader::BlockLineReader(int fd, NulByte nul, std::function<bool()> stop)
    : fd_(fd),
      nul_(nul),
      stop_(std::move(stop)),
      capacity_(kBlockSize),
      data_(new char[kBlockSize]),
      stamp_(StampOfOpenFile(fd)) {}

bool BlockLineReader::Changed() const { return ChangedSince(fd_, stamp_); }

BlockLineReader::~BlockLineReader() = default;

// The search starts past lfChecked_, so bytes already known to hold no LF are skipped after a
// refill; once a line is cut both marks reset because begin_ moves past it.
bool BlockLineReader::Next(std::string_view& line) {
    for (;;) {
        char* base = data_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lf = static_cast<const char*>(std::memchr(base + lfChecked_, '\n', available - lfChecked_));
        if (lf) {
            line = cut(base, static_cast<std::size_t>(lf - base));
            begin_ += static_cast<std::size_t>(lf - base) + 1;
            lfChecked_ = 0;
            headerMarkChecked_ = 0;
            return true;
        }
        // All bytes from begin_ to end_ are now known to hold no LF; refill keeps this count valid
        // because it moves bytes without changing their offset from begin_.
        lfChecked_ = available;
        if (!refill()) {
            if (begin_ == end_) return false;
            // A last line without LF still counts.
            base = data_.get() + begin_;
            line = cut(base, end_ - begin_);
            begin_ = end_;
            lfChecked_ = 0;
            headerMarkChecked_ = 0;
            return true;
        }
    }
}

// Finds the first '>' past headerMarkChecked_ and backs up with memrchr to the start of its line.
// lfChecked_ becomes the '>' offset, since no LF lies between that start and the mark. Next then
// finishes the line.
bool BlockLineReader::NextHeader(std::string_view& line) {
    for (;;) {
        char* base = data_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* mark =
            static_cast<const char*>(std::memchr(base + headerMarkChecked_, '>', available - headerMarkChecked_));
        if (mark) {
            const auto* lf = static_cast<const char*>(memrchr(base, '\n', static_cast<std::size_t>(mark - base)));
            const char* start = lf ? lf + 1 : base;
            begin_ += static_cast<std::size_t>(start - base);
            lfChecked_ = static_cast<std::size_t>(mark - start);
            headerMarkChecked_ = 0;
            return Next(line);
        }
        // Nothing here holds '>': the whole lines go, a part line stays for the next block.
        if (const auto* lf = static_cast<const char*>(memrchr(base, '\n', available)))
            begin_ += static_cast<std::size_t>(lf - base) + 1;
        // What is left is a partial line with neither LF nor '>', so both searches resume past it
        // after the refill.
        headerMarkChecked_ = lfChecked_ = end_ - begin_;
        if (!refill()) return false;
    }
}

std::string_view BlockLineReader::cut(const char* start, std::size_t length) {
    if (length > 0 && start[length - 1] == '\r') --length;
    return {start, length};
}

// False when stopped, at end of file, on a failed read, or when a block is cut to nothing at a
// NUL; ended_ makes every later call return false without reading.
bool BlockLineReader::refill() {
    if (ended_) return false;
    if (stop_ && stop_()) {
        stopped_ = ended_ = true;
        return false;
    }
    if (begin_ > 0) {
        std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Example: a 256 KiB buffer holding one unfinished line from offset 0 grows to 512 KiB with
    // those bytes copied over.
    if (end_ == capacity_) {  // one line longer than the block: make room for more of it
        auto larger = std::make_unique<char[]>(capacity_ * 2);
        std::memcpy(larger.get(), data_.get(), end_);
        data_ = std::move(larger);
        capacity_ *= 2;
    }
    const ssize_t got = ReadInputBlock(fd_, data_.get() + end_, capacity_ - end_);
    if (got <= 0) {
        failed_ = got < 0;
        ended_ = true;
        return false;
    }
    char* fresh = data_.get() + end_;
    std::size_t length = static_cast<std::size_t>(got);
    // With EndsInput, the block is cut at the first NUL and then at the first 0x1A in what
    // remains, and ended_ stops further reads; bytes past the cut never count in end_.
    for (const char special : {'\0', '\x1A'}) {
        if (nul_ == NulByte::EndsInput) {
            if (const auto* at = static_cast<const char*>(std::memchr(fresh, special, length))) {
                length = static_cast<std::size_t>(at - fresh);
                ended_ = true;
            }
        } else {
            // Such a byte ends its line as LF does, and only that: it becomes one in the block.
            for (std::size_t at = 0; at < length; ++at) {
                auto* found = static_cast<char*>(std::memchr(fresh + at, special, length - at));
                if (!found) break;
                *found = '\n';
                at = static_cast<std::size_t>(found - fresh);
            }
        }
    }
    end_ += length;
    // A block cut to zero bytes reports nothing new, which Next treats as the end of the input.
    return length > 0;
}

#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "model/files/InputRead.h"

// Lines of an open file, read in blocks, for the readers whose header line is any line holding '>'
// (the stream scanner, the Filter window's length page). A line ends at LF, and a CR just before it
// is dropped, as is a CR that ends the last line; a last line without LF counts when it holds a byte.
// A NUL or 0x1A byte ends the input, or, for the length page, a line as LF does.
//
// A line is a view into the block and stays valid until the next call. Only the line in hand is
// kept, so a file of any size takes one block plus its longest line.
class BlockLineReader {
public:
    enum class NulByte { EndsInput, EndsLine };

    // stop, when given, is asked before each block is read: a true answer ends the input at once.
    BlockLineReader(int fd, NulByte nul, std::function<bool()> stop = {});
    ~BlockLineReader();
    BlockLineReader(const BlockLineReader&) = delete;
    BlockLineReader& operator=(const BlockLineReader&) = delete;

    // The next line; false at the end of the input.
    [[nodiscard]] bool Next(std::string_view& line);
    // The next line that holds '>'; the lines before it are passed over without being split.
    [[nodiscard]] bool NextHeader(std::string_view& line);

    // A read failed (the input ended there).
    bool Failed() const { return failed_; }
    // stop ended the input.
    bool Stopped() const { return stopped_; }
    // The file's size or modification time differs now from when the reader was made: it changed
    // while it was read (asked once the reading is done).
    bool Changed() const;

private:
    static std::string_view cut(const char* start, std::size_t length);
    // Reads the next block behind what is left of the current one; false when nothing more came.
    bool refill();

    int fd_;
    NulByte nul_;
    std::function<bool()> stop_;
    std::size_t capacity_;
    std::unique_ptr<char[]> data_;
    std::size_t begin_ = 0;  // the line in hand starts here
    std::size_t end_ = 0;
    std::size_t lfChecked_ = 0;          // bytes from begin_ known to hold no LF
    std::size_t headerMarkChecked_ = 0;  // bytes from begin_ known to hold no '>'
    bool ended_ = false;
    bool failed_ = false;
    bool stopped_ = false;
    FileStamp stamp_;
};

#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "model/files/InputRead.h"

// The line rule of the gap and length pages, which read FASTA themselves: a line ends at LF, at a
// NUL byte or at a 0x1A byte, and a CR that ends a line is dropped. Every line is handed over, empty
// ones too, except an empty piece after the last line end. The file is read in blocks, never held
// whole; stop, when given, is asked before each block, so a cancel ends the reading of a file of any
// size (and of one made only of NUL bytes, which is nothing but empty lines). False when the file
// cannot be opened for reading or is no regular file, when a read fails part way, when stopped, or
// when the file changed (size or modification time) while it was read; the result says which.
[[nodiscard]] ReadResult ReadFilterLines(const std::string& path,
                                         const std::function<void(std::string_view line)>& onLine,
                                         const std::function<bool()>& stop = {});

// The same lines in the pieces the blocks cut them into, so that a line of any length is never held
// by the reader: each line arrives as one or more pieces, the first with lineStart, the last with
// lineEnd (an empty line is one empty piece with both). Only the last piece of a line may be empty.
[[nodiscard]] ReadResult ReadFilterLinePieces(
    const std::string& path, const std::function<void(std::string_view piece, bool lineStart, bool lineEnd)>& onPiece,
    const std::function<bool()>& stop = {});

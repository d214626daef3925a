#pragma once
#include <functional>
#include <string>
#include <string_view>

// The line rule of the gap and length pages, which read FASTA themselves: a line ends at LF, at a
// NUL byte or at a 0x1A byte, and a CR that ends a line is dropped. Every line is handed over, empty
// ones too, except an empty piece after the last line end. The file is read in blocks, never held
// whole. False when it cannot be opened for reading (a folder cannot) or a read fails part way.
[[nodiscard]] bool ReadFilterLines(const std::string& path, const std::function<void(std::string_view line)>& onLine);

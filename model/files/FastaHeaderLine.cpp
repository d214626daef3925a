/*
 * Implements the three header-line tests: the reading rule skips leading blanks and CRs before
 * looking for '>', and the other two look for '>' anywhere or as the first byte.
 */
#include "model/files/FastaHeaderLine.h"

#include <cstring>

#include "model/basics/TextCleaning.h"

std::size_t LineStartBlanks(std::string_view line) {
    std::size_t at = 0;
    // Loops so that half-width blanks, CRs and full-width blanks may come mixed in any order.
    for (;;) {
        if (at < line.size() && (line[at] == ' ' || line[at] == '\r'))
            ++at;
        else if (line.substr(at).starts_with(kFullWidthBlank))
            at += kFullWidthBlank.size();
        else
            return at;
    }
}

bool IsFastaHeaderLine(std::string_view line) {
    const std::size_t first = LineStartBlanks(line);
    return first < line.size() && line[first] == '>';
}

bool HoldsHeaderMark(std::string_view line) {
    return !line.empty() && std::memchr(line.data(), '>', line.size()) != nullptr;
}

bool IsHeaderByFirstByte(std::string_view line) { return !line.empty() && line.front() == '>'; }

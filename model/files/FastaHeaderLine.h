#pragma once
#include <cstddef>
#include <string_view>

// What makes a line of a FASTA file a header line: the program has three rules, each kept once, here.
// Readers that scan bytes for speed (the main reader's parser, the probe, the stream scanner) apply
// them in forms of their own, and tests hold those forms to these functions.

// The UTF-8 byte-order mark that may begin a file; the readers skip it before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The program's reading rule (ReadFastaRecords, LoadFasta, ProbeFasta, FastaOneLine, the record
// writer): the line's first byte other than blanks (half- and full-width) and CRs is '>'. A UTF-8
// byte-order mark before a file's first line is no part of that line: the readers skip it first.
bool IsFastaHeaderLine(std::string_view line);
// How many bytes at the start of the line the program's rule passes over: blanks and CRs.
std::size_t LineStartBlanks(std::string_view line);

// The stream scanner's and the length page's own rule: '>' anywhere in the line.
bool HoldsHeaderMark(std::string_view line);

// The gap page's and the Show listing's own rule: the line's first byte is '>'.
bool IsHeaderByFirstByte(std::string_view line);

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/sequences/GeneticCode.h"

class CancelToken;
class RunReporter;
class SequenceSet;

// What the sequence editor computes on a selection or on its whole text. Texts use CR LF line ends.

// --- Selection tools: the selection is cleaned as Sequence::SetResidues cleans (CR, LF and blanks
// removed) and shown above the results.

// ">DNA", the cleaned selection, an empty line, ">AA" and its translation by the code.
std::string TranslationOfSelection(std::string selection, GeneticCodeSelector code);
// ">raw_DNA", ">cmp_DNA" (complement) and ">r_cmp_DNA" (reverse complement) blocks.
std::string ComplementsOfSelection(std::string selection);
// ">raw_DNA" and every ORF of the selection on both strands by the standard code, named raw_DNA_ORF,
// with no minimum length. Without a minimum a long selection has ORFs of several times its size, so
// the text is kept to at most limit bytes: the ORF records that do not fit are left out whole.
struct SelectionOrfs {
    std::string text;
    std::size_t fullSize = 0;  // bytes of the text with every record; above text.size() when some were left out
};
SelectionOrfs OrfsOfSelection(std::string selection, std::size_t limit);

// --- Group comparison

// The lines of an ID box, split at LF (a CR before it dropped), empty lines dropped.
std::vector<std::string> IdLines(std::string_view text);

struct GroupDifferenceRow {
    std::string position, group1, group2, codon1, codon2;
    bool operator==(const GroupDifferenceRow&) const = default;
};
// The columns at which the two groups differ (SequenceSet's GroupDifferences), one row each.
std::vector<GroupDifferenceRow> GroupDifferenceRows(const SequenceSet& set, std::span<const std::string> group1,
                                                    std::span<const std::string> group2);
// The table as saved: every field of a row TAB separated, CR LF after each row, no header.
std::string ComparisonTableText(std::span<const GroupDifferenceRow> rows);
// Background of a differing column's letter (0x00BBGGRR): T, C, G, A (either case) in their colours,
// grey for anything else.
std::uint32_t ComparisonColumnColour(char letter);

// --- Colour view: the colour (0x00BBGGRR) of a base letter of either case; nothing for others.
std::optional<std::uint32_t> BaseColour(char letter);

// --- Too-short screen: the result box's text for the IDs found ("" for none) at a time stamp.
std::string TooShortReport(const std::string& ids, const std::string& timestamp);
// The IDs: gap outliers for an alignment, else short outliers (SequenceSet statistics).
std::string TooShortIds(const SequenceSet& set, bool aligned, const CancelToken* cancel);

// --- Extraction of column ranges

struct ColumnRange {
    std::string text;  // the range as typed, blanks included
    long long start = 0;
    long long length = 0;
};
// "1-100,5-50,65": elements split at ','; "a-b" is a..b (length b - a + 1, passed on even when it
// is not positive, held to the range of long long); any other element is its leading number alone.
// Empty elements are skipped.
std::vector<ColumnRange> ParseColumnRanges(std::string_view list);
// "Extract-" + range + ".fasta"; a '/' in the range becomes '_' so the file stays in its folder.
std::string ExtractionFileName(std::string_view rangeText);
// Writes each range's columns of every record into outputFolder (ending in '/'), logs
// "[time]: (range) Extracted and Saved to", CR LF, four blanks, the path, CR LF, and sets the status
// "Info: Extraction for range Done.". Each file appears whole or not at all; one that cannot be
// written is reported as a failed file and the run goes on. Stops between ranges when cancelled.
// Returns the number of files written.
[[nodiscard]] int ExtractColumnRanges(const SequenceSet& set, std::span<const ColumnRange> ranges,
                                      const std::string& outputFolder, RunReporter& reporter);

// --- GC statistics
struct GcBar {
    std::string label;  // the name before its first blank
    float percent = 0;  // GC content of the record in percent
};
std::vector<GcBar> GcContentBars(const SequenceSet& set, const CancelToken* cancel = nullptr);

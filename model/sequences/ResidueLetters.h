#pragma once
#include <optional>
#include <string>
#include <string_view>

class CancelToken;
class SequenceSet;

// The one rule for whether a result holds anything of its input: its residues hold a letter (A-Z,
// a-z). Gaps, stops ('*'), '?' and line ends are no residue. A result without a residue is no output:
// a run writes no file for it, keeps an older one, and counts the file it came from as one that gave
// nothing.
constexpr bool IsResidueLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when residues (one record's, or any text of residues only) hold a residue letter.
constexpr bool HoldsResidue(std::string_view residues) {
    for (const char c : residues)
        if (IsResidueLetter(c)) return true;
    return false;
}

// Whether the records of a FASTA file (read by the rule of ReadFastaRecords) hold a residue, read up
// to the first record that does; a set cancel token stops the reading. Nothing when the file cannot
// be read or the reading was cancelled.
[[nodiscard]] std::optional<bool> FastaFileHoldsResidue(const std::string& path, const CancelToken* cancel = nullptr);

// True when a record of the set holds a residue.
bool AnyRecordHoldsResidue(const SequenceSet& set);

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/runs/RunReporter.h"

class CancelToken;

// Two alignments of the same gene compared column by column. A column's signature, over the record
// names both files share, says for each shared record either "0-" (a gap there) or how many of its
// letters other than '-' lie up to and including that column, followed by "-". Two columns with
// equal signatures align the same residues of every shared record: such a column is conserved.
struct Cmp2AlignResult {
    bool ok = false;
    bool bothRead = false;   // both files were read as alignments (the shared IDs are known)
    std::string error;       // the status text when !ok
    std::string resultsText; // the results box: shared IDs, signatures of both, same ones, counts

    std::vector<std::string> sharedIds;        // header lines with their '>', in the 2nd file's order
    std::vector<std::string> sharedSequences;  // their residues in the 1st alignment
    std::vector<size_t> conservedColumns;      // per conserved column: its 0-based column in the 1st
    std::vector<bool> uniform;                 // per conserved column: one letter (case ignored) in all
    size_t columns1 = 0;
    size_t columns2 = 0;
    float proportion = 0;  // conserved × 200 / (columns1 + columns2), in per cent

    // The letter of the grid: shared record row, conserved column k, upper-cased.
    char Letter(size_t row, size_t k) const;
};

// Reads both files (FASTA; the first record of a repeated name counts) and compares them. The
// progress log goes to the reporter's log, one "[timestamp]: ==>..." line per step. Fails, with a
// status text in error, when a file cannot be read, has fewer than two records or no letters, when
// its records differ in length (it is then no alignment), and when the files share no record name.
Cmp2AlignResult CompareTwoAlignments(const std::string& path1, const std::string& path2, RunReporter& reporter);

// The conserved columns as FASTA: per shared record its header line, CR LF, its letters of the
// conserved columns (upper-cased), CR LF.
std::string ConservedColumnsFasta(const Cmp2AlignResult& result);

// Cell colour of a grid letter as 0x00BBGGRR: A green, T red, G violet, C blue, anything else white.
std::uint32_t ResidueCellColor(char letter);

// What the side labels show: the number of records and the first record's length, gaps counted.
struct AlignmentSize {
    int records = 0;
    long long length = 0;
};
// Nothing when the file cannot be read.
[[nodiscard]] std::optional<AlignmentSize> AlignmentSizeOf(const std::string& path,
                                                           const CancelToken* cancel = nullptr);

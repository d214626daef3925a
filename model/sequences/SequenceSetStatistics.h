#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/files/InputRead.h"

class CancelToken;
class SequenceSet;

// Statistics of a set that is (or is meant to be) an alignment, and the screens that name records
// that do not fit it. They read the set and never change it.
//
// Columns are 1-based positions in the residue texts; a record has no letter past its end. The gap
// is '-' alone: every other byte, '?', 'N' and blanks included, is a letter.
// A statistic with nothing to compute on (too few records, no counted column) is std::nullopt;
// windows print it as "NA", and an optional that holds nothing fails every comparison such as
// `score >= 0.85f`.
// Long loops stop early when `cancel` is set; the result of a cancelled call is to be dropped.

// Length of record 1 in bytes, '-' counted unless countGaps is false; 0 for a set without records.
long long AlignmentLength(const SequenceSet& set, bool countGaps = true);

// Number of gap-free columns among the records whose whole name is none of `leftOut` (names compare
// byte for byte, so leaving out "seq1" keeps "seq10"). Columns 1..AlignmentLength() are checked;
// the count runs over the whole first kept record. Nothing when no record is kept.
std::optional<long long> GapFreeColumnsWithout(const SequenceSet& set, std::span<const std::string> leftOut);

// Mean over all record pairs of the pair score: within the span common to every record (from the
// last first letter to the first last letter), equal letters (ASCII case ignored) score +1,
// different letters 0, a letter against '-' -1, two gaps are skipped; the score is divided by the
// counted columns. The record named `leftOut` (exact name, one leading '>' ignored) takes part in
// the span but in no pair. Nothing for fewer than one pair or a pair without a counted column.
std::optional<float> MeanPairScore(const SequenceSet& set, std::optional<std::string_view> leftOut = std::nullopt,
                                   const CancelToken* cancel = nullptr);

struct PairScoreStatistics {
    float smallest;
    float largest;
    float mean;  // equals MeanPairScore
};
// The smallest, largest and mean of the pair scores of MeanPairScore, no record left out.
std::optional<PairScoreStatistics> PairScoreRange(const SequenceSet& set, const CancelToken* cancel = nullptr);

// Mean over all record pairs of identical / counted columns, over columns 1..AlignmentLength():
// a column counts when neither letter is '-' (a missing letter past a record's end counts, and two
// missing letters are identical); letters compare ignoring ASCII case. On an alignment this is
// 1 - p-distance with pairwise gap deletion. `leftOut` as for MeanPairScore.
std::optional<float> MeanPairIdentity(const SequenceSet& set, std::optional<std::string_view> leftOut = std::nullopt,
                                      const CancelToken* cancel = nullptr);

// Names, in order of removal and joined by ",", of the records whose removal gains the alignment
// many gap-free columns: each pass scores every remaining name by GapFreeColumnsWithout(removed +
// name) and removes the first best one while its score is at least 1.6 times the median score.
// Stops when fewer than two names remain. "" when nothing is removed.
std::string FindGapOutliers(const SequenceSet& set, const CancelToken* cancel = nullptr);

// Names, in set order and joined by ",", of the records whose length without '-' lies below
// LowOutlierCutoff of all those lengths at alpha 0.05. "" when none.
std::string FindShortOutliers(const SequenceSet& set);
// The length FindShortOutliers judges a record by: its residues without '-'.
float LengthWithoutGaps(std::string_view residues);
// FindShortOutliers on records known by their lengths alone: the indices, in order, of the lengths
// below LowOutlierCutoff of them all at alpha 0.05.
std::vector<std::size_t> ShortOutlierIndices(std::span<const float> lengths);
// What FindShortOutliersInFile learns of a file besides the names it finds.
struct FastaFileScan {
    std::size_t records = 0;
    bool heldResidue = false;  // a record holds a residue (HoldsResidue)
    ReadResult read;           // how the reading went: why it failed, or where it was cut short
};
// FindShortOutliers of the set a FASTA file holds, without holding it: memory keeps each record's
// length and where it lies, and the records found short are read again for their names. Nothing when
// the file cannot be read, changes while it is read, or the cancel token is set. scan, when given,
// receives the number of records, whether one holds a residue, and how the reading went.
[[nodiscard]] std::optional<std::string> FindShortOutliersInFile(const std::string& path, FastaFileScan* scan = nullptr,
                                                                 const CancelToken* cancel = nullptr);

// Rows "column TAB a1 TAB a2 TAB c1(aa1) TAB c2(aa2)", joined by CR LF, for every column
// 1..AlignmentLength() at which each group reads one letter throughout (case-sensitive, '-' and a
// missing letter never count as one) and the two letters differ. c1 and c2 are the frame-1 codons
// around the column in each group's first record, translated by the standard code. Names are
// exact, one leading '>' ignored; a group with a name that matches no record is never uniform.
std::string GroupDifferences(const SequenceSet& set, std::span<const std::string> group1,
                             std::span<const std::string> group2);

// Median of the values as single precision (mean of the two middle values for an even count).
std::optional<float> MedianOf(std::span<const long long> values);

// 1-based index of the first element holding the largest value, which goes to `largest`.
// Nothing, with `largest` untouched, for an empty array.
std::optional<std::size_t> MaxWithIndex(std::span<const long long> values, long long& largest);

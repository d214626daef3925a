#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/sequences/SequenceSet.h"

// Screens of a set against a reference record or a tree: similarity and identity filters that
// score every record on both strands and drop the low outliers, a screen of the branches whose
// lengths are high outliers, and the longest record.
//
// Numbers in texts are single precision with up to 6 significant digits; a score that cannot be
// computed reads "NA". Files are written whole or not at all.

// Global alignment score of a and b (match +10, mismatch -2 with case counting, every gap -1, end
// gaps too) divided by the length of b. CR and LF are removed from both callers' texts first.
// Nothing when b is empty.
std::optional<float> GlobalAlignmentScore(std::string& a, std::string& b);

// Identical / compared positions over the positions of a: letters compare ignoring ASCII case, a
// position counts when neither letter is '-' (a position past the end of b counts and differs).
// Nothing when no position counts.
std::optional<float> AlignedIdentity(std::string_view a, std::string_view b);

// Where a screen shows its progress: texts ("Seq-3: ..."), and the position and maximum of a bar.
struct ScreenProgress {
    ProgressText status;
    std::function<void(int position, int maximum)> bar;
};

// Scores every record against the reference (the first record whose name matches referenceName
// by matchType) with GlobalAlignmentScore on the record and on its reverse complement; a record that
// scores higher reversed is reverse-complemented in the set. Records scoring below LowOutlierCutoff
// (alpha 0.05) of all scores, and empty records (no score), are listed in the returned report; the
// others are written as FASTA to outputPath. The reference is scored and written like any record.
// Nothing, with the set unchanged and no file written, when no record matches the reference name;
// nothing also when the output cannot be written.
[[nodiscard]] std::optional<std::string> FilterBySimilarity(SequenceSet& set, const std::string& outputPath,
                                                            std::string referenceName, int matchType = 0,
                                                            const ScreenProgress& progress = {});

// The same screen with AlignedIdentity as the score. A reverse-complemented record's name also
// gains TAB + " (-) Corvidane".
[[nodiscard]] std::optional<std::string> FilterByIdentity(SequenceSet& set, const std::string& outputPath,
                                                          std::string referenceName, int matchType = 0,
                                                          const ScreenProgress& progress = {});

// Reads the Newick tree at treePath and returns HighOutlierCutoff (alpha 0.05) of its branch
// lengths. Branches strictly longer are outliers; of several, the one over the most leaves is taken
// back (a long branch deep in the tree lengthens the clades above it). With fastaPath, the records
// whose whole name (or that name without blanks, as tree labels are written) is no leaf under an
// outlier branch are written there; with reportPath, the outliers and every branch are reported.
// progress, when given, receives "Branch length cutoff: " + the cutoff. Nothing, and no file
// written, when the tree cannot be read, is no well-formed tree or has no branch length; nothing,
// and both paths as they were, when a file cannot be written.
[[nodiscard]] std::optional<float> BranchLengthOutliers(const SequenceSet& set, const std::string& treePath,
                                                        const std::optional<std::string>& fastaPath = std::nullopt,
                                                        const std::optional<std::string>& reportPath = std::nullopt,
                                                        const ProgressText& progress = {});

// Residues of the first record with the most letters other than '-'; "" for a set without records.
std::string LongestSequence(const SequenceSet& set);

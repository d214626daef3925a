#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Measures and text helpers shared by the codon-mode and site-mode trimming engines.
// Positions are 1-based, as everywhere in the sequence model.

// Smallest pairwise identity among texts: for every pair, the share of the first text's n positions
// at which both hold the same letter (ASCII letters compared upper-cased; a position past the end of
// a text is empty, and two empties are equal). '-' and the mask letter are letters like any other.
// Nothing when the first text is empty or fewer than two texts are given: such a set has no score
// and must never pass a threshold.
std::optional<float> MinPairwiseIdentity(const std::vector<std::string>& texts);

// The first position after p whose letter differs from `letter`; the position after the end counts
// as differing. Called at the first letter of a run, it gives the position just past the run.
int RunEndPosition(std::string_view text, char letter, int p);

// A run of columns: start included, end excluded.
struct ColumnRun {
    int start = 0;
    int end = 0;
    bool operator==(const ColumnRun&) const = default;
};

// The text with every position of the ranges removed; ranges are sorted and disjoint, positions
// count in the text as given. Positions beyond the text are ignored.
std::string DeleteRanges(std::string_view text, const std::vector<ColumnRun>& ranges);

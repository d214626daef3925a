#pragma once
#include <string>
#include <string_view>
#include <vector>

// The trimming engines' working copy of an alignment and the identity tests they make on it.

// Number of positions where a and b hold the same byte, over n bytes.
int CountEqual(const char* a, const char* b, int n);

// A test of a window's smallest pairwise identity (equal letters / n, in single precision):
// "score >= value", or for the three-letter units "score - value >= -1e-7".
struct Threshold {
    double value = 0;
    bool tolerant = false;

    bool passes(float score) const;
    // The fewest equal letters out of n that pass; n + 1 when none do.
    int requiredMatches(int n) const;
};
inline Threshold AtLeast(float value) { return {static_cast<double>(value), false}; }
inline Threshold UnitAtLeast(double value) { return {value, true}; }

// Upper-cased records on which every mask is made, with the masked columns remembered. Masks always
// cover every record, so a masked column reads as the mask letter in all of them. Positions are
// 1-based. Needs at least one record; all records as long as the first.
class MaskedAlignment {
public:
    MaskedAlignment(const std::vector<std::string_view>& residues, char maskLetter);

    int length() const { return length_; }
    size_t count() const { return rows_.size(); }
    const std::string& row(size_t r) const { return rows_[r]; }
    bool masked(int column) const { return masked_[static_cast<size_t>(column - 1)] != 0; }

    // Whether every pair of records passes the threshold over the `length` letters from `start`
    // (fewer at the end). A window starting outside the alignment is empty: it has no score and
    // never passes.
    bool reaches(int start, int length, const Threshold& threshold) const;

    // Masks columns from..to-1 in every record.
    void mask(int from, int to);

private:
    std::vector<std::string> rows_;
    std::vector<char> masked_;
    std::string consensus_;  // the most frequent letter of each column
    char mask_;
    int length_;
};

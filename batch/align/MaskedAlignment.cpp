#include "batch/align/MaskedAlignment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/basics/TextCleaning.h"

namespace {
constexpr double kUnitTolerance = 1e-7;
}  // namespace

int CountEqual(const char* a, const char* b, int n) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    int equal = 0;
    int p = 0;
    for (; p + 8 <= n; p += 8) {  // eight bytes at a time
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + p, 8);
        std::memcpy(&y, b + p, 8);
        const std::uint64_t d = x ^ y;
        // The high bit of each byte ends up set exactly when that byte of d is not zero.
        const std::uint64_t differing = (((d & low7) + low7) | d) & high;
        equal += 8 - static_cast<int>(((differing >> 7) * ones) >> 56);
    }
    for (; p < n; ++p) equal += a[p] == b[p];
    return equal;
}

bool Threshold::passes(float score) const {
    const double s = static_cast<double>(score);
    return tolerant ? s - value >= -kUnitTolerance : s >= value;
}

int Threshold::requiredMatches(int n) const {
    for (int k = 0; k <= n; ++k)
        if (passes(static_cast<float>(static_cast<double>(k) / n))) return k;
    return n + 1;
}

MaskedAlignment::MaskedAlignment(const std::vector<std::string_view>& residues, char maskLetter)
    : mask_(AsciiUpper(maskLetter)), length_(static_cast<int>(residues.front().size())) {
    rows_.reserve(residues.size());
    for (std::string_view text : residues) rows_.push_back(AsciiUpperText(text));
    masked_.assign(static_cast<size_t>(length_), 0);
    consensus_.assign(static_cast<size_t>(length_), mask_);
    std::vector<int> counts(256);
    for (size_t c = 0; c < static_cast<size_t>(length_); ++c) {
        std::fill(counts.begin(), counts.end(), 0);
        int most = 0;
        for (const std::string& row : rows_) {
            const int count = ++counts[static_cast<unsigned char>(row[c])];
            if (count > most) {
                most = count;
                consensus_[c] = row[c];
            }
        }
    }
}

bool MaskedAlignment::reaches(int start, int length, const Threshold& threshold) const {
    if (start < 1 || start > length_ || length < 1) return false;
    const int n = std::min(length, length_ - start + 1);
    // Every pair is held against the fewest equal letters that pass, so a failing window stops at
    // its first bad pair.
    const int needed = threshold.requiredMatches(n);
    if (needed > n) return false;
    if (needed <= 0) return true;
    const size_t offset = static_cast<size_t>(start - 1);
    // Differing letters obey the triangle inequality: two records differ in at most d_i + d_j
    // letters, d being each record's distance to any one text, here the columns' consensus. When
    // the two largest distances still leave enough equal letters, every pair passes, and the usual
    // well aligned window costs one pass over the records instead of one per pair.
    int largest = 0;
    int second = 0;
    for (const std::string& row : rows_) {
        const int distance = n - CountEqual(row.data() + offset, consensus_.data() + offset, n);
        if (distance > largest) {
            second = largest;
            largest = distance;
        } else if (distance > second) {
            second = distance;
        }
    }
    if (n - largest - second >= needed) return true;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const char* a = rows_[i].data() + offset;
        for (size_t j = i + 1; j < rows_.size(); ++j)
            if (CountEqual(a, rows_[j].data() + offset, n) < needed) return false;
    }
    return true;
}

void MaskedAlignment::mask(int from, int to) {
    from = std::max(from, 1);
    to = std::min(to, length_ + 1);
    if (to <= from) return;
    for (std::string& row : rows_) std::fill(row.begin() + (from - 1), row.begin() + (to - 1), mask_);
    std::fill(masked_.begin() + (from - 1), masked_.begin() + (to - 1), 1);
    std::fill(consensus_.begin() + (from - 1), consensus_.begin() + (to - 1), mask_);
}

/*
 * Identity and text helpers on 1-based positions: the smallest pairwise identity over whole texts,
 * the end of a run of one letter, and the removal of sorted column runs from a text.
 */
#include "batch/align/TrimmingMeasures.h"

#include <algorithm>

#include "model/basics/TextCleaning.h"


std::optional<float> MinPairwiseIdentity(const std::vector<std::string>& texts) {
    if (texts.size() < 2 || texts.front().empty()) return std::nullopt;
    const size_t n = texts.front().size();
    // The count starts at n, the highest possible value, and can only shrink.
    size_t fewest = n;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const std::string& a = texts[i];
            const std::string& b = texts[j];
            size_t equal = 0;
            for (size_t p = 0; p < n; ++p) {
                const bool inA = p < a.size();
                const bool inB = p < b.size();
                // A position inside only one text counts as unequal, and a position in neither
                // counts as equal. For example, with n = 2, "AC" against "A" gives 1 equal letter,
                // an identity of 0.5.
                if (inA != inB) continue;
                if (!inA || AsciiUpper(a[p]) == AsciiUpper(b[p])) ++equal;
            }
            fewest = std::min(fewest, equal);
        }
    }
    return static_cast<float>(static_cast<double>(fewest) / static_cast<double>(n));
}

int RunEndPosition(std::string_view text, char letter, int p) {
    // The scan starts after p, and a negative p counts as 0. For example, "--A" with letter '-'
    // and p = 1 checks position 2 ('-') and stops at position 3.
    int position = std::max(p, 0) + 1;
    while (position >= 1 && position <= static_cast<int>(text.size()) && text[position - 1] == letter)
        ++position;
    return position;
}

std::string DeleteRanges(std::string_view text, const std::vector<ColumnRun>& ranges) {
    std::string kept;
    kept.reserve(text.size());
    int from = 1;  // first position not yet copied
    const int length = static_cast<int>(text.size());
    for (const ColumnRun& range : ranges) {
        // Clamping keeps each run inside the text and never before the part already copied. For
        // example, "ABCDEF" with the run {2,4} keeps "A", then "DEF", giving "ADEF".
        const int start = std::clamp(range.start, from, length + 1);
        const int end = std::clamp(range.end, start, length + 1);
        kept.append(text, from - 1, start - from);
        from = end;
    }
    if (from <= length) kept.append(text, from - 1, std::string::npos);
    return kept;
}

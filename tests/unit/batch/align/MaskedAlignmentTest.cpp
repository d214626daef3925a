/*
 * Checks MaskedAlignment's window test against MinPairwiseIdentity on random alignments. Each
 * trial derives rows from one random ancestor and may mask a column range in both the
 * MaskedAlignment and the literal rows. It then compares reaches() with the literal score for
 * random windows and thresholds.
 */
#include <gtest/gtest.h>

#include <random>

#include "batch/align/MaskedAlignment.h"
#include "batch/align/TrimmingMeasures.h"

namespace {

// Cuts the window of length characters at 1-based start from each row. A start below 1 or past a
// row's end gives an empty text, and substr clips a window that runs past the end: start 3, length
// 5 on "ACGT" gives "GT".
std::vector<std::string> Windows(const std::vector<std::string>& rows, int start, int length) {
    std::vector<std::string> windows;
    for (const std::string& row : rows)
        windows.push_back(start >= 1 && start <= static_cast<int>(row.size()) ? row.substr(start - 1, length) : "");
    return windows;
}

}  // namespace

// The window test takes shortcuts (a consensus bound, eight letters at a time, a required count of
// equal letters); on random alignments it must decide exactly as the literal measure does.
TEST(MaskedAlignment, WindowTestAgreesWithTheLiteralMeasure) {
    std::mt19937 random(3);
    const std::string letters = "ACGTacgtN-?";
    for (int trial = 0; trial < 300; ++trial) {
        const int records = 2 + static_cast<int>(random() % 8);
        const int length = 1 + static_cast<int>(random() % 40);
        const int divergence = static_cast<int>(random() % 60);  // percent of letters changed
        std::string ancestor;
        // The ancestor uses only the first four letters, so lowercase, 'N', '-' and '?' enter only
        // by mutation.
        for (int p = 0; p < length; ++p) ancestor += letters[random() % 4];
        std::vector<std::string> rows;
        for (int r = 0; r < records; ++r) {
            std::string row = ancestor;
            for (char& letter : row)
                if (static_cast<int>(random() % 100) < divergence) letter = letters[random() % letters.size()];
            rows.push_back(row);
        }
        MaskedAlignment masked(std::vector<std::string_view>(rows.begin(), rows.end()), 'N');
        if (random() % 2) {
            const int from = 1 + static_cast<int>(random() % length);
            const int to = from + static_cast<int>(random() % 5);
            masked.mask(from, to);
            // The literal rows get 'N' from from up to but not including to, clipped to length.
            // With from 39, to 43 and length 40, positions 39 and 40 change; from equal to to
            // changes nothing.
            for (std::string& row : rows)
                for (int p = from; p < to && p <= length; ++p) row[p - 1] = 'N';
        }
        for (int query = 0; query < 20; ++query) {
            // start runs from -1 to length + 1, so windows before the first column and past the
            // last are queried too. Windows turns these into empty texts.
            const int start = static_cast<int>(random() % (length + 3)) - 1;
            const int span = 1 + static_cast<int>(random() % 24);
            const Threshold threshold = random() % 2 ? AtLeast(static_cast<float>(random() % 101) / 100.0f)
                                                     : UnitAtLeast(random() % 2 ? 1.0 / 3.0 : 0.65);
            const auto score = MinPairwiseIdentity(Windows(rows, start, span));
            // An empty first window gives no score, so reaches must then be false.
            const bool expected = score.has_value() && threshold.passes(*score);
            ASSERT_EQ(masked.reaches(start, span, threshold), expected)
                << "trial " << trial << " start " << start << " span " << span << " threshold " << threshold.value;
        }
    }
}

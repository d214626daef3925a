#pragma once
#include <optional>
#include <span>
#include <string_view>

// Mean, sample standard deviation and the one-sided Grubbs outlier cutoffs over single-precision
// samples (sequence lengths, similarity scores, branch lengths). Sums and results follow the
// program's single-precision rules, so cutoffs printed or compared by callers stay stable.
// A statistic with nothing to compute on is std::nullopt; windows print it as "NA".

// Critical values of the one-sided Grubbs test: 98 lines "n TAB G(0.05) TAB G(0.01)" for
// n = 3 to 100, joined by CR LF, no line end after the last.
extern const std::string_view GrubbsCriticalTable;

// Values added in order into a single-precision sum, divided by the count. Empty: nullopt.
std::optional<float> MeanOf(std::span<const float> values);

// Sample standard deviation (divisor n - 1) around MeanOf. Fewer than two values: nullopt.
std::optional<float> StandardDeviationOf(std::span<const float> values);

// Values strictly below the cutoff are low outliers. Alpha within 1e-7 of 0.05 selects the 0.05
// level; any other alpha means 0.01. Below 50 values the Grubbs test is repeated, each pass
// dropping the smallest value, for at most (n - 1) / 2 passes (outliers are a minority), and the
// cutoff is the smallest value left after the last significant pass; from 50 values on it is
// mean - 2 SD (0.05) or mean - 3 SD (0.01).
// One value: that value. Empty: nullopt.
std::optional<float> LowOutlierCutoff(std::span<const float> values, float alpha = 0.05f);

// The mirror test: values strictly above the cutoff are high outliers; the repeated test runs
// below 100 values, mean + 2 SD or mean + 3 SD from 100 on.
std::optional<float> HighOutlierCutoff(std::span<const float> values, float alpha = 0.05f);

// The table's critical values for a sample of n (3 to 100); nullopt for any other n.
struct GrubbsCriticalValues {
    float at05;
    float at01;
};
std::optional<GrubbsCriticalValues> GrubbsCriticalValuesFor(int n);

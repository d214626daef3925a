#include "model/sequences/OutlierStatistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/basics/NumberText.h"

namespace {

// Below this |SD| every value is taken as equal and the test stops.
constexpr double kFlatSpread = 0.0000001;
// A critical value no G reaches: the start value before any table line was read.
constexpr float kUnreachableCritical = 100.0f;

bool SelectsFivePercent(float alpha) { return std::fabs(static_cast<double>(alpha) - 0.05) <= 0.0000001; }

const std::map<int, GrubbsCriticalValues>& ParsedGrubbsTable() {
    static const std::map<int, GrubbsCriticalValues> table = [] {
        std::map<int, GrubbsCriticalValues> lines;
        std::string_view rest = GrubbsCriticalTable;
        while (!rest.empty()) {
            size_t end = rest.find("\r\n");
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            size_t tab1 = line.find('\t');
            size_t tab2 = line.find('\t', tab1 + 1);
            std::string n(line.substr(0, tab1));
            std::string at05(line.substr(tab1 + 1, tab2 - tab1 - 1));
            std::string at01(line.substr(tab2 + 1));
            lines.emplace(static_cast<int>(LeadingInteger(n)),
                          GrubbsCriticalValues{LeadingSingle(at05), LeadingSingle(at01)});
        }
        return lines;
    }();
    return table;
}

// Candidate outliers first; a stray NaN goes last, so it cannot break the sort's ordering contract.
std::vector<float> OutermostFirst(std::span<const float> values, bool low) {
    std::vector<float> ordered(values.begin(), values.end());
    std::sort(ordered.begin(), ordered.end(), [low](float a, float b) {
        if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
        return low ? a < b : a > b;
    });
    return ordered;
}

// The repeated one-sided Grubbs test on `ordered`, whose first value is the outlier candidate
// (ascending for low outliers, descending for high ones). Each pass drops the candidate; after a
// significant pass the cutoff becomes the new candidate. Passes go on after a non-significant
// one, so a group of several outliers that masks itself is still found, but outliers are a
// minority: at most (n - 1) / 2 values are tested, as in the generalized ESD test. Testing on into
// the last few values of the bulk would call every value below a tie at the far end an outlier
// (of x, y, y the x is always significant at 0.05), e.g. every record shorter than the two longest.
float RepeatedGrubbsCutoff(const std::vector<float>& ordered, bool fivePercent, bool low) {
    float cutoff = ordered.front();
    GrubbsCriticalValues critical{kUnreachableCritical, kUnreachableCritical};
    const size_t testable = (ordered.size() - 1) / 2;
    for (size_t first = 0; first < testable; ++first) {
        std::span<const float> rest(ordered.data() + first, ordered.size() - first);
        // No line for two values: the previous pass's critical values stay.
        if (auto line = GrubbsCriticalValuesFor(static_cast<int>(rest.size()))) critical = *line;
        const float criticalValue = fivePercent ? critical.at05 : critical.at01;
        const double mean = *MeanOf(rest);
        const double sd = *StandardDeviationOf(rest);
        if (std::fabs(sd) <= kFlatSpread) break;
        const double candidate = rest.front();
        const float g = static_cast<float>((low ? mean - candidate : candidate - mean) / sd);
        if (g > criticalValue) cutoff = rest[1];
    }
    return cutoff;
}

// From `threshold` values on: mean -/+ 2 SD (0.05) or 3 SD (0.01), no table.
float SpreadCutoff(std::span<const float> values, bool fivePercent, bool low) {
    const double mean = *MeanOf(values);
    const double sd = *StandardDeviationOf(values);
    const double width = (fivePercent ? 2.0 : 3.0) * sd;
    return static_cast<float>(low ? mean - width : mean + width);
}

std::optional<float> OutlierCutoff(std::span<const float> values, float alpha, bool low) {
    if (values.empty()) return std::nullopt;
    const bool fivePercent = SelectsFivePercent(alpha);
    const size_t tableLimit = low ? 50 : 100;
    if (values.size() >= tableLimit) return SpreadCutoff(values, fivePercent, low);
    return RepeatedGrubbsCutoff(OutermostFirst(values, low), fivePercent, low);
}

}  // namespace

std::optional<GrubbsCriticalValues> GrubbsCriticalValuesFor(int n) {
    const auto& table = ParsedGrubbsTable();
    auto line = table.find(n);
    if (line == table.end()) return std::nullopt;
    return line->second;
}

std::optional<float> MeanOf(std::span<const float> values) {
    if (values.empty()) return std::nullopt;
    float sum = 0.0f;
    for (float value : values) sum += value;
    return static_cast<float>(static_cast<double>(sum) / static_cast<double>(values.size()));
}

std::optional<float> StandardDeviationOf(std::span<const float> values) {
    if (values.size() < 2) return std::nullopt;
    const double mean = *MeanOf(values);
    double squares = 0.0;
    for (float value : values) {
        const double deviation = static_cast<double>(value) - mean;
        squares += deviation * deviation;
    }
    return static_cast<float>(std::sqrt(squares / static_cast<double>(values.size() - 1)));
}

std::optional<float> LowOutlierCutoff(std::span<const float> values, float alpha) {
    return OutlierCutoff(values, alpha, true);
}

std::optional<float> HighOutlierCutoff(std::span<const float> values, float alpha) {
    return OutlierCutoff(values, alpha, false);
}

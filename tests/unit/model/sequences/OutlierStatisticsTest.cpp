#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/sequences/OutlierStatistics.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text, const std::string& separator) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The reference file as published: a header line, then "n TAB G(0.05) TAB G(0.01)" lines.
std::vector<std::string> ReferenceTableLines() {
    std::ifstream file(CORVIDANE_SOURCE_DIR "/tests/data/grubbs-one-sided-critical.tsv", std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(content, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    if (!lines.empty()) lines.erase(lines.begin());  // header
    return lines;
}

std::vector<float> Range(int from, int to) {
    std::vector<float> values;
    for (int v = from; v <= to; ++v) values.push_back(static_cast<float>(v));
    return values;
}

// Mean and sample SD in plain double precision, independent of the code under test.
float SpreadCutoff(const std::vector<float>& values, double sds) {
    double sum = 0;
    for (float v : values) sum += v;
    const double mean = sum / values.size();
    double squares = 0;
    for (float v : values) squares += (v - mean) * (v - mean);
    return static_cast<float>(mean + sds * std::sqrt(squares / (values.size() - 1)));
}

}  // namespace

TEST(GrubbsCriticalTable, EveryLineMatchesThePublishedTable) {
    const std::vector<std::string> reference = ReferenceTableLines();
    ASSERT_EQ(reference.size(), 98u);
    const std::vector<std::string> embedded = SplitLines(std::string(GrubbsCriticalTable), "\r\n");
    ASSERT_EQ(embedded.size(), 98u) << "lines joined by CR LF, none after the last";
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(embedded[i], reference[i]) << "line " << i + 1;
        const std::vector<std::string> fields = SplitLines(reference[i], "\t");
        ASSERT_EQ(fields.size(), 3u) << reference[i];
        const int n = std::stoi(fields[0]);
        EXPECT_EQ(n, static_cast<int>(i) + 3);
        const auto values = GrubbsCriticalValuesFor(n);
        ASSERT_TRUE(values.has_value()) << n;
        EXPECT_EQ(values->at05, std::stof(fields[1])) << n;
        EXPECT_EQ(values->at01, std::stof(fields[2])) << n;
    }
    EXPECT_FALSE(GrubbsCriticalValuesFor(2).has_value());
    EXPECT_FALSE(GrubbsCriticalValuesFor(101).has_value());
}

TEST(OutlierStatistics, MeanAndSampleStandardDeviation) {
    const std::vector<float> values{2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(MeanOf(values), 5.0f);
    EXPECT_NEAR(*StandardDeviationOf(values), 2.138f, 0.0005f);  // divisor n - 1, not n (2.0)
}

TEST(OutlierStatistics, MeanSumsInSinglePrecision) {
    // 2^24 + 1 rounds back to 2^24 in single precision, so the four ones vanish from the sum.
    const std::vector<float> values{16777216.0f, 1, 1, 1, 1};
    EXPECT_EQ(MeanOf(values), 16777216.0f / 5.0f);
}

TEST(OutlierStatistics, NothingToComputeIsNotAvailable) {
    const std::vector<float> none;
    const std::vector<float> one{4.5f};
    EXPECT_FALSE(MeanOf(none).has_value());
    EXPECT_FALSE(StandardDeviationOf(none).has_value());
    EXPECT_FALSE(StandardDeviationOf(one).has_value());
    EXPECT_FALSE(LowOutlierCutoff(none).has_value());
    EXPECT_FALSE(HighOutlierCutoff(none).has_value());
    EXPECT_EQ(MeanOf(one), 4.5f);
}

TEST(OutlierStatistics, SmallSamplesWithoutOutliers) {
    struct Case { const char* what; std::vector<float> values; float low; float high; };
    const Case cases[] = {
        {"one value is its own cutoff", {7.5f}, 7.5f, 7.5f},
        {"two values: no table line, nothing significant", {3, 1000}, 3, 1000},
        {"ten equal values stop at SD 0", std::vector<float>(10, 42.0f), 42, 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LowOutlierCutoff(c.values), c.low) << c.what;
        EXPECT_EQ(HighOutlierCutoff(c.values), c.high) << c.what;
    }
}

TEST(OutlierStatistics, GrubbsExampleFindsTheLowOutlier) {
    // First pass: n = 5, mean 8.64, SD about 3.155, G about 1.788 > 1.672; later passes are not
    // significant, so only 3 lies below the cutoff. Input order does not matter.
    EXPECT_EQ(LowOutlierCutoff(std::vector<float>{3, 10, 10.1f, 10.2f, 9.9f}), 9.9f);
    EXPECT_EQ(LowOutlierCutoff(std::vector<float>{10.2f, 9.9f, 10, 3, 10.1f}), 9.9f);
    // The mirror image for the high test.
    EXPECT_EQ(HighOutlierCutoff(std::vector<float>{17, 10, 9.9f, 9.8f, 10.1f}), 10.1f);
}

TEST(OutlierStatistics, AlphaSelectsTheTableColumn) {
    // G is about 1.716: above the 0.05 value for n = 5 (1.672), below the 0.01 value (1.749).
    const std::vector<float> values{9.2f, 10, 10.1f, 10.2f, 9.9f};
    struct Case { float alpha; float cutoff; };
    const Case cases[] = {{0.05f, 9.9f}, {0.05000005f, 9.9f}, {0.0500001f, 9.2f}, {0.01f, 9.2f}, {0.1f, 9.2f}};
    for (const auto& c : cases) EXPECT_EQ(LowOutlierCutoff(values, c.alpha), c.cutoff) << c.alpha;
    EXPECT_EQ(LowOutlierCutoff(values), 9.9f) << "default alpha is 0.05";
}

TEST(OutlierStatistics, TestingGoesOnAfterANonSignificantPass) {
    // Two equal low values mask each other: the first pass (n = 10, G about 1.89 < 2.176) is not
    // significant, the second (n = 9, G about 2.66 > 2.11) is, so both lie below the cutoff.
    const std::vector<float> values{5, 5, 10, 10.1f, 10.2f, 9.9f, 10.05f, 9.95f, 10.15f, 9.85f};
    EXPECT_EQ(LowOutlierCutoff(values), 9.85f);
}

TEST(OutlierStatistics, TiesAtTheFarEndMakeNoOutliersOfTheBulk) {
    // Passes into the last three values would test 107 against 108, 108 (G = 1.1547 > 1.153) and
    // call eight of ten ordinary lengths too short; at most (n - 1) / 2 values are tested.
    EXPECT_EQ(LowOutlierCutoff(std::vector<float>{100, 101, 102, 103, 104, 105, 106, 107, 108, 108}), 100.0f);
    EXPECT_EQ(HighOutlierCutoff(std::vector<float>{7, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 15.0f);
    // Identities: four records equal to the reference do not make a 0.99 or a 0.93 a non-homolog.
    const std::vector<float> identities{0.4f, 0.93f, 0.95f, 0.96f, 0.94f, 0.97f, 0.95f, 0.96f, 0.99f, 1, 1, 1, 1};
    EXPECT_EQ(LowOutlierCutoff(identities, 0.01f), 0.93f);
}

TEST(OutlierStatistics, LargeSamplesUseMeanAndStandardDeviation) {
    // Low: the repeated test up to 49 values, mean - 2 or 3 SD from 50. High: the same at 99/100.
    EXPECT_EQ(LowOutlierCutoff(Range(1, 49)), 1.0f);
    EXPECT_FLOAT_EQ(*LowOutlierCutoff(Range(1, 50)), SpreadCutoff(Range(1, 50), -2));
    EXPECT_EQ(HighOutlierCutoff(Range(1, 99)), 99.0f);
    EXPECT_FLOAT_EQ(*HighOutlierCutoff(Range(1, 100)), SpreadCutoff(Range(1, 100), 2));
    EXPECT_FLOAT_EQ(*HighOutlierCutoff(Range(1, 100), 0.01f), SpreadCutoff(Range(1, 100), 3));

    // Sixty values with one far-off value: no table line is read, the spread decides.
    std::vector<float> sixty = Range(101, 159);
    sixty.push_back(0);
    EXPECT_FLOAT_EQ(*LowOutlierCutoff(sixty, 0.05f), SpreadCutoff(sixty, -2));
    EXPECT_FLOAT_EQ(*LowOutlierCutoff(sixty, 0.01f), SpreadCutoff(sixty, -3));
}

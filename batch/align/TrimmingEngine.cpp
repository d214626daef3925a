#include "batch/align/TrimmingEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "batch/align/MaskedAlignment.h"
#include "batch/align/TrimmingMeasures.h"
#include "model/basics/NumberText.h"
#include "model/basics/Outcome.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/OutlierStatistics.h"

namespace {

constexpr double kStandardDeviations = 2.5;
constexpr double kGapUnitThreshold = 1.0 / 3.0;
// Units scored on their own beside gaps and inside failed scan windows are three letters long in
// both modes; only the step between them differs.
constexpr int kUnitLength = 3;

// Uniform in 0..n-1 without the bias of a plain modulo.
std::uint64_t UniformBelow(TrimmingRandom& random, std::uint64_t n) {
    const std::uint64_t rejectBelow = (0 - n) % n;  // 2^64 mod n
    std::uint64_t draw;
    do draw = random();
    while (draw < rejectBelow);
    return draw % n;
}

// Upper-cased residues of the columns where no record holds a gap.
std::vector<std::string> GapFreeRows(const std::vector<std::string_view>& residues) {
    const size_t length = residues.front().size();
    std::vector<char> keep(length, 1);
    for (std::string_view text : residues)
        for (size_t c = 0; c < length; ++c)
            if (text[c] == '-') keep[c] = 0;
    std::vector<std::string> rows;
    rows.reserve(residues.size());
    for (std::string_view text : residues) {
        std::string row;
        for (size_t c = 0; c < length; ++c)
            if (keep[c]) row.push_back(AsciiUpper(text[c]));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The cutoff: per replicate, draw G / step units of the gap-free copy with replacement, join them in
// draw order for every record and keep the smallest pairwise identity; the cutoff is 2.5 standard
// deviations below the mean of those minima, never below the floor. Nothing when cancelled.
std::optional<float> EstimateCutoff(const std::vector<std::string>& gapFree, const TrimmingParameters& parameters,
                                    int step, TrimmingRandom& random, const TrimmingCancelCheck& cancelled) {
    const size_t records = gapFree.size();
    const std::uint64_t units = gapFree.front().size() / static_cast<size_t>(step);
    const int unitsPerDraw = parameters.gapWindowLength / step;
    const int drawnLength = unitsPerDraw * step;
    std::vector<char> drawn(records * static_cast<size_t>(drawnLength));
    std::vector<float> minima;
    minima.reserve(static_cast<size_t>(std::min<long long>(parameters.repeats, 1 << 20)));
    for (long long replicate = 0; replicate < parameters.repeats; ++replicate) {
        if (cancelled && cancelled()) return std::nullopt;
        for (int d = 0; d < unitsPerDraw; ++d) {
            const size_t from = static_cast<size_t>(UniformBelow(random, units)) * static_cast<size_t>(step);
            for (size_t r = 0; r < records; ++r)
                std::memcpy(&drawn[r * drawnLength + static_cast<size_t>(d * step)], gapFree[r].data() + from,
                            static_cast<size_t>(step));
        }
        int fewest = drawnLength;
        for (size_t i = 0; i < records && fewest > 0; ++i)
            for (size_t j = i + 1; j < records; ++j)
                fewest = std::min(fewest, CountEqual(&drawn[i * drawnLength], &drawn[j * drawnLength], drawnLength));
        minima.push_back(static_cast<float>(static_cast<double>(fewest) / drawnLength));
    }
    // At least two replicates (checked by the caller), so both statistics exist.
    const float mean = MeanOf(minima).value_or(0.0f);
    const float deviation = StandardDeviationOf(minima).value_or(0.0f);
    const float cutoff = static_cast<float>(static_cast<double>(mean) - kStandardDeviations * deviation);
    return cutoff < parameters.floor ? parameters.floor : cutoff;
}

// Every gap run, with the badly aligned letters beside it, is masked in all records. Each record is
// walked in turn until it holds no gap; every new edge sees the masks already made.
bool MaskGapRegions(MaskedAlignment& m, int gapWindow, float cutoff, int step, const TrimmingCancelCheck& cancelled) {
    const int length = m.length();
    const Threshold window = AtLeast(cutoff);
    const Threshold unit = UnitAtLeast(kGapUnitThreshold);
    for (size_t r = 0; r < m.count(); ++r) {
        for (;;) {
            const size_t gap = m.row(r).find('-');
            if (gap == std::string::npos) break;
            if (cancelled && cancelled()) return false;
            const int p = static_cast<int>(gap) + 1;
            int start = p;
            for (;;) {
                const int before = start - 1;
                if (before <= 0) break;
                const int n = std::min(before, gapWindow);
                if (m.reaches(start - n, n, window)) break;
                start -= step;
            }
            while (start > 1 && !m.reaches(start - kUnitLength, kUnitLength, unit)) start -= step;
            start = std::max(start, 1);

            int end = RunEndPosition(m.row(r), '-', p);
            while (end <= length && !m.reaches(end, gapWindow, window)) end += step;
            while (end < length && !m.reaches(end, kUnitLength, unit)) end += step;
            end = std::min(end, length + 1);
            m.mask(start, end);
        }
    }
    return true;
}

// Windows of W letters, one step apart, whose records are less alike than the floor: narrowed from
// both ends past the units that are alike enough, and the rest masked.
bool MaskDissimilarWindows(MaskedAlignment& m, const TrimmingParameters& parameters, const TrimmingRules& rules,
                           const TrimmingCancelCheck& cancelled) {
    const int length = m.length();
    const int width = parameters.windowLength;
    const int step = rules.step;
    const double windows = std::trunc(static_cast<double>(length) / step - static_cast<double>(width) / step + 1.0);
    const Threshold window = AtLeast(parameters.floor);
    const Threshold unit = UnitAtLeast(rules.scanUnitThreshold);
    const int maxSteps = rules.narrowingBoundedByWindow ? width - 2 : std::numeric_limits<int>::max();
    for (int j = 1; j <= windows; ++j) {
        if (cancelled && cancelled()) return false;
        const int s = 1 + (j - 1) * step;
        if (m.reaches(s, width, window)) continue;
        int start = s;
        for (int steps = 0; steps < maxSteps && start < s + width && m.reaches(start, kUnitLength, unit); ++steps)
            start += step;
        int end = s + width;
        for (int steps = 0; steps < maxSteps && end > start && m.reaches(end - kUnitLength, kUnitLength, unit); ++steps)
            end -= step;
        m.mask(start, end);
    }
    return true;
}

std::vector<ColumnRun> MaskedRuns(const MaskedAlignment& m) {
    std::vector<ColumnRun> runs;
    for (int c = 1; c <= m.length(); ++c) {
        if (!m.masked(c)) continue;
        if (!runs.empty() && runs.back().end == c)
            runs.back().end = c + 1;
        else
            runs.push_back({c, c + 1});
    }
    return runs;
}

std::string OutputText(const AlignmentRecords& records, const MaskedAlignment& m,
                       const TrimmingParameters& parameters) {
    std::vector<std::string> rows;
    rows.reserve(records.residues.size());
    if (parameters.keepBoth) {
        for (std::string_view text : records.residues) {
            std::string row(text);
            for (int c = 1; c <= m.length(); ++c)
                if (m.masked(c)) row[static_cast<size_t>(c - 1)] = parameters.maskLetter;
            rows.push_back(std::move(row));
        }
    } else {
        // Only the columns this run masked go; a letter N that a record held before stays.
        const std::vector<ColumnRun> runs = MaskedRuns(m);
        for (std::string_view text : records.residues) rows.push_back(DeleteRanges(text, runs));
    }
    const bool fasta = parameters.format == "Fasta";
    std::string text;
    if (!fasta) text += std::to_string(rows.size()) + "\t" + std::to_string(rows.front().size()) + "\r\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        if (fasta) {
            AppendFastaRecord(text, records.names[r], rows[r]);
            continue;
        }
        text += records.names[r];
        text += "\r\n";
        text += rows[r];
        text += "\r\n";
    }
    return text;
}

// Saves the text whole or not at all: an older output of that name stays when the write fails, and
// the writer's reason is given.
Outcome SaveWholeText(const std::string& path, const std::string& text) {
    TextFileWriter out(path);
    out.Write(text);
    return out.Close() ? Outcome::Done() : Outcome::Failed(out.Error());
}

TrimmingResult Refused(TrimmingOutcome outcome, std::string text) {
    TrimmingResult result;
    result.outcome = outcome;
    result.text = std::move(text);
    return result;
}

}  // namespace

TrimmingResult TrimAlignment(const AlignmentRecords& records, const std::string& outputPath,
                             const TrimmingParameters& parameters, const TrimmingRules& rules,
                             TrimmingRandom& random, const TrimmingCancelCheck& cancelled) {
    const std::vector<std::string_view>& residues = records.residues;
    if (residues.size() < 2) return Refused(TrimmingOutcome::TooFewRecords, "Not alignment: fewer than two sequences");
    const size_t length = residues.front().size();
    for (std::string_view text : residues)
        if (text.size() != length) return Refused(TrimmingOutcome::NotAlignment, "Not alignment");
    if (rules.requireCodonLength && length % 3 != 0)
        return Refused(TrimmingOutcome::NotCodonAlignment, "Not codon alignment");
    if (parameters.gapWindowLength < rules.step || parameters.windowLength < 1)
        return Refused(TrimmingOutcome::BadWindow,
                       std::string("No cutoff: window shorter than one ") + rules.unitName);
    if (parameters.repeats < 2) return Refused(TrimmingOutcome::TooFewRepeats, "No cutoff: fewer than two repeats");
    const std::vector<std::string> gapFree = GapFreeRows(residues);
    if (gapFree.front().size() < static_cast<size_t>(rules.step))
        return Refused(TrimmingOutcome::NothingToSample, std::string("No cutoff: no gap-free ") + rules.unitName);

    const std::optional<float> cutoff = EstimateCutoff(gapFree, parameters, rules.step, random, cancelled);
    if (!cutoff) return Refused(TrimmingOutcome::Cancelled, "Cancelled");

    MaskedAlignment masked(residues, parameters.maskLetter);
    if (!MaskGapRegions(masked, parameters.gapWindowLength, *cutoff, rules.step, cancelled) ||
        !MaskDissimilarWindows(masked, parameters, rules, cancelled))
        return Refused(TrimmingOutcome::Cancelled, "Cancelled");

    TrimmingResult result;
    result.cutoff = cutoff;
    const Outcome saved = SaveWholeText(outputPath, OutputText(records, masked, parameters));
    result.outcome = saved ? TrimmingOutcome::Written : TrimmingOutcome::WriteFailed;
    result.text = FormatSingle(*cutoff) + (saved ? rules.writtenText : "; Failed!");
    result.writeFailure = saved.why();
    return result;
}

#include "batch/filter/GapCutRun.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/BatchOutputPath.h"
#include "batch/filter/FilterLineReader.h"
#include "model/CancelToken.h"
#include "model/FileHelpers.h"
#include "model/NumberText.h"
#include "model/TextCleaning.h"
#include "model/TextFileWriter.h"

namespace {

constexpr char kGap = '-';
constexpr double kTolerance = 1e-7;

struct GapRecord {
    std::string header;  // the '>' line as read
    std::string residues;
};

bool Cancelled(const CancelToken* cancel) { return cancel != nullptr && cancel->cancelled(); }

// Appends the line without its half- and full-width blanks; tabs stay.
void AppendWithoutBlanks(std::string& residues, std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') continue;
        if (line.substr(i, kFullWidthBlank.size()) == kFullWidthBlank) {
            i += kFullWidthBlank.size() - 1;
            continue;
        }
        residues += line[i];
    }
}

bool ReadAlignment(const std::string& path, std::vector<GapRecord>& records) {
    return ReadFilterLines(path, [&](std::string_view line) {
        if (!line.empty() && line.front() == '>') {
            records.push_back({std::string(line), {}});
        } else if (!records.empty()) {
            AppendWithoutBlanks(records.back().residues, line);
        }
    });
}

// Share of records holding '-' at each column below `columns`, judged against the threshold.
class ColumnJudge {
public:
    ColumnJudge(const std::vector<GapRecord>& records, std::size_t columns, float threshold)
        : gaps_(columns, 0), records_(static_cast<double>(records.size())), threshold_(threshold) {
        for (const GapRecord& record : records) {
            const std::size_t end = std::min(columns, record.residues.size());
            for (std::size_t c = 0; c < end; ++c)
                if (record.residues[c] == kGap) ++gaps_[c];
        }
    }
    bool OverThreshold(std::size_t column) const {
        const double share = static_cast<double>(gaps_[column]) / records_;
        return share - static_cast<double>(threshold_) > kTolerance;
    }

private:
    std::vector<long long> gaps_;
    double records_;
    float threshold_;
};

bool Removes(GapCutMode mode) { return mode != GapCutMode::ReplaceWithN; }
bool Replaces(GapCutMode mode) { return mode != GapCutMode::Remove; }

// Removes the marked columns from every record, by position.
void RemoveColumns(std::vector<GapRecord>& records, const std::vector<bool>& removed) {
    for (GapRecord& record : records) {
        std::string& residues = record.residues;
        std::size_t kept = 0;
        for (std::size_t c = 0; c < residues.size(); ++c)
            if (c >= removed.size() || !removed[c]) residues[kept++] = residues[c];
        residues.resize(kept);
    }
}

long long CountMarked(const std::vector<bool>& marked) { return std::count(marked.begin(), marked.end(), true); }

GapCutOutcome Write(const std::vector<GapRecord>& records, const std::string& output, GapCutOutcome outcome,
                    const CancelToken* cancel) {
    TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
    for (const GapRecord& record : records) {
        if (Cancelled(cancel)) {
            outcome.status = GapCutStatus::Cancelled;
            return outcome;  // the writer removes what it wrote
        }
        out.WriteLine(record.header);
        out.WriteLine(record.residues);
    }
    outcome.status = out.Close() ? GapCutStatus::Written : GapCutStatus::Unwritable;
    return outcome;
}

// Reads the input and checks that there is an alignment to cut.
std::optional<GapCutOutcome> Prepare(const std::string& input, std::vector<GapRecord>& records) {
    GapCutOutcome outcome;
    if (!ReadAlignment(input, records)) return outcome;  // Unreadable
    outcome.records = static_cast<long long>(records.size());
    outcome.columns = records.empty() ? 0 : static_cast<long long>(records.front().residues.size());
    if (outcome.columns == 0) {
        outcome.status = GapCutStatus::NoColumns;
        return outcome;
    }
    return std::nullopt;
}

// The file and the reason of a failed cut, for the one failure line of the log.
void ReportFailure(const GapCutOutcome& outcome, const std::string& input, const std::string& output,
                   RunReporter& reporter) {
    switch (outcome.status) {
    case GapCutStatus::Unreadable: reporter.fileFailed(input, "cannot read"); break;
    case GapCutStatus::NoColumns:
        reporter.fileFailed(input, outcome.records == 0 ? NoFastaRecordReason
                                                        : "found no alignment column (the first record is empty) in");
        break;
    case GapCutStatus::Unwritable: reporter.fileFailed(output, "cannot write"); break;
    default: break;
    }
}

}  // namespace

std::string GapCutOutputPath(const std::string& input, GapRegion region) {
    return BatchOutputPath(input, region == GapRegion::AllColumns ? ".cut.all.fasta" : ".cut.end.fasta");
}

float GapThresholdFromText(const std::string& text) { return text.empty() ? 0.25f : LeadingSingle(text); }

namespace {

// The columns a cut takes out: every one over the threshold, or only the runs of such columns at
// either end. Both walks stay inside the first record's columns, so even a threshold below 0 ends them.
std::vector<bool> ColumnsToRemove(const std::vector<GapRecord>& records, float threshold, GapRegion region) {
    const std::size_t columns = records.front().residues.size();
    const ColumnJudge judge(records, columns, threshold);
    std::vector<bool> removed(columns, false);
    if (region == GapRegion::AllColumns) {
        for (std::size_t c = 0; c < columns; ++c) removed[c] = judge.OverThreshold(c);
    } else {
        for (std::size_t c = 0; c < columns && judge.OverThreshold(c); ++c) removed[c] = true;
        for (std::size_t c = columns; c > 0 && judge.OverThreshold(c - 1); --c) removed[c - 1] = true;
    }
    return removed;
}

// Writes 'N' for the gaps a cut replaces: every one, or only the runs at either end of each record
// (within the first record's columns); returns how many it replaced.
long long ReplaceGaps(std::vector<GapRecord>& records, GapRegion region) {
    long long replaced = 0;
    const std::size_t columns = records.front().residues.size();
    for (GapRecord& record : records) {
        std::string& residues = record.residues;
        if (region == GapRegion::AllColumns) {
            for (char& letter : residues)
                if (letter == kGap) {
                    letter = 'N';
                    ++replaced;
                }
            continue;
        }
        const std::size_t end = std::min(columns, residues.size());
        std::size_t left = 0;
        for (; left < end && residues[left] == kGap; ++left) residues[left] = 'N';
        replaced += static_cast<long long>(left);
        for (std::size_t right = end; right > left && residues[right - 1] == kGap; --right) {
            residues[right - 1] = 'N';
            ++replaced;
        }
    }
    return replaced;
}

GapCutOutcome CutGapColumnsIn(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                              GapRegion region, const CancelToken* cancel) {
    std::vector<GapRecord> records;
    if (auto failed = Prepare(input, records)) return *failed;
    GapCutOutcome outcome;
    outcome.records = static_cast<long long>(records.size());
    outcome.columns = static_cast<long long>(records.front().residues.size());
    if (Removes(mode)) {
        const std::vector<bool> removed = ColumnsToRemove(records, threshold, region);
        RemoveColumns(records, removed);
        outcome.removedColumns = CountMarked(removed);
    }
    if (Replaces(mode)) outcome.replacedGaps = ReplaceGaps(records, region);
    if (Cancelled(cancel)) {
        outcome.status = GapCutStatus::Cancelled;
        return outcome;
    }
    return Write(records, output, outcome, cancel);
}

}  // namespace

GapCutOutcome CutGapColumnsAll(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                               const CancelToken* cancel) {
    return CutGapColumnsIn(input, output, threshold, mode, GapRegion::AllColumns, cancel);
}

GapCutOutcome CutGapColumnsAtEnds(const std::string& input, const std::string& output, float threshold,
                                  GapCutMode mode, const CancelToken* cancel) {
    return CutGapColumnsIn(input, output, threshold, mode, GapRegion::Ends, cancel);
}

bool CutGapColumns(const GapCutOptions& options, RunReporter& reporter) {
    const auto files = static_cast<std::int64_t>(options.items.size());
    std::int64_t done = 0;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return false;
        reporter.currentItem(item.index);
        reporter.log(TimestampText() + ": " + item.path + "\r\n");
        const std::string output = GapCutOutputPath(item.path, options.region);
        const GapCutOutcome outcome = CutGapColumnsIn(item.path, output, options.threshold, options.mode,
                                                      options.region, reporter.cancelToken());
        if (outcome.status == GapCutStatus::Cancelled) return false;
        if (outcome.status == GapCutStatus::Written) reporter.outputAdded(output);
        else ReportFailure(outcome, item.path, output, reporter);
        reporter.progress(++done, files);
    }
    reporter.status("Info:  Cut alignment completed!");
    return true;
}

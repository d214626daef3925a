#include "batch/filter/GapCutRun.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "batch/filter/FilterLineReader.h"
#include "model/files/BatchOutputPath.h"
#include "model/basics/CancelToken.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

constexpr char kGap = '-';
constexpr double kTolerance = 1e-7;

struct GapRecord {
    std::string header;  // the '>' line as read
    std::string residues;
};

bool Cancelled(const CancelToken* cancel) { return cancel != nullptr && cancel->cancelled(); }

// Removes the half- and full-width blanks from text[from...], in place; tabs stay.
void RemoveBlanksFrom(std::string& text, std::size_t from) {
    std::size_t kept = from;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (std::string_view(text).substr(i, kFullWidthBlank.size()) == kFullWidthBlank) {
            i += kFullWidthBlank.size() - 1;
            continue;
        }
        text[kept++] = text[i];
    }
    text.resize(kept);
}

// Reads the page's alignment in the pieces the reader hands over: a residue line of any length goes
// straight into its record, never held whole beside it.
ReadResult ReadAlignment(const std::string& path, std::vector<GapRecord>& records, const CancelToken* cancel) {
    bool header = false;
    std::size_t lineBegin = 0;  // where the residue line in hand begins in its record
    const auto piece = [&](std::string_view bytes, bool lineStart, bool lineEnd) {
        if (lineStart) {
            header = IsHeaderByFirstByte(bytes);
            if (header)
                records.push_back({});
            else if (!records.empty())
                lineBegin = records.back().residues.size();
        }
        if (header) {
            records.back().header.append(bytes);
        } else if (!records.empty()) {
            std::string& residues = records.back().residues;
            residues.append(bytes);
            if (lineEnd) RemoveBlanksFrom(residues, lineBegin);
        }
    };
    return ReadFilterLinePieces(path, piece, [cancel] { return Cancelled(cancel); });
}

// Share of records holding '-' at each column below `columns`, judged against the threshold. The
// counts take the narrowest type that holds the record count: an alignment of few long records
// needs a byte per column beside it, not eight.
template <typename Count>
class ColumnJudge {
public:
    ColumnJudge(const std::vector<GapRecord>& records, std::size_t columns, float threshold, const CancelToken* cancel)
        : gaps_(columns, 0), records_(static_cast<double>(records.size())), threshold_(threshold) {
        for (const GapRecord& record : records) {
            if (Cancelled(cancel)) return;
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
    std::vector<Count> gaps_;
    double records_;
    float threshold_;
};

bool Removes(GapCutMode mode) { return mode != GapCutMode::ReplaceWithN; }
bool Replaces(GapCutMode mode) { return mode != GapCutMode::Remove; }

// Removes the marked columns from every record, by position.
void RemoveColumns(std::vector<GapRecord>& records, const std::vector<bool>& removed, const CancelToken* cancel) {
    for (GapRecord& record : records) {
        if (Cancelled(cancel)) return;
        std::string& residues = record.residues;
        std::size_t kept = 0;
        for (std::size_t c = 0; c < residues.size(); ++c)
            if (c >= removed.size() || !removed[c]) residues[kept++] = residues[c];
        residues.resize(kept);
    }
}

long long CountMarked(const std::vector<bool>& marked) { return std::count(marked.begin(), marked.end(), true); }

// Each record through the program's one record writer: a residue line that the cut made begin with
// '>' ("-->CGT" with two columns gone) would read back as a header, and the writer never lets one.
GapCutOutcome Write(const std::vector<GapRecord>& records, const std::string& output, GapCutOutcome outcome,
                    const CancelToken* cancel) {
    TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
    for (const GapRecord& record : records) {
        if (Cancelled(cancel)) {
            outcome.status = GapCutStatus::Cancelled;
            return outcome;  // the writer removes what it wrote
        }
        WriteFastaRecord(out, std::string_view(record.header).substr(1), record.residues);
    }
    outcome.status = out.Close() ? GapCutStatus::Written : GapCutStatus::Unwritable;
    outcome.writeFailure = out.Error();
    return outcome;
}

// Reads the input and checks that there is an alignment to cut.
std::optional<GapCutOutcome> Prepare(const std::string& input, std::vector<GapRecord>& records,
                                     const CancelToken* cancel) {
    GapCutOutcome outcome;
    if (const ReadResult read = ReadAlignment(input, records, cancel); !read) {
        if (Cancelled(cancel))
            outcome.status = GapCutStatus::Cancelled;
        else if (read.fault == ReadResult::Fault::Changed)
            outcome.status = GapCutStatus::Changed;
        return outcome;  // Unreadable unless said
    }
    outcome.records = static_cast<long long>(records.size());
    outcome.columns = records.empty() ? 0 : static_cast<long long>(records.front().residues.size());
    if (outcome.columns == 0) {
        outcome.status = GapCutStatus::NoColumns;
        return outcome;
    }
    // Columns are only columns when every record has one letter in each.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::size_t length = records[i].residues.size();
        if (length == static_cast<std::size_t>(outcome.columns)) continue;
        outcome.status = GapCutStatus::NotAligned;
        const std::string_view name = TrimBlanks(std::string_view(records[i].header).substr(1));
        outcome.unequalRecord = name.empty() ? "record " + std::to_string(i + 1) : std::string(name);
        outcome.unequalLength = static_cast<long long>(length);
        return outcome;
    }
    return std::nullopt;
}

// The file and the reason of a failed cut, for the one failure line of the log.
void ReportFailure(const GapCutOutcome& outcome, const std::string& input, const std::string& output,
                   RunReporter& reporter) {
    switch (outcome.status) {
        case GapCutStatus::Unreadable:
            reporter.fileFailed(input, "cannot read");
            break;
        case GapCutStatus::Changed:
            reporter.fileFailed(input, ChangedWhileReadReason);
            break;
        case GapCutStatus::NoColumns:
            reporter.fileFailed(input, outcome.records == 0
                                           ? NoFastaRecordReason
                                           : "found no alignment column (the first record is empty) in");
            break;
        case GapCutStatus::NotAligned:
            reporter.fileFailed(input, "found no alignment (" + outcome.unequalRecord + " has " +
                                           std::to_string(outcome.unequalLength) + " letters, the first record " +
                                           std::to_string(outcome.columns) + ") in");
            break;
        case GapCutStatus::Unwritable:
            reporter.outputFailed(input, output, outcome.writeFailure);
            break;
        default:
            break;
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
template <typename Count>
std::vector<bool> ColumnsToRemove(const std::vector<GapRecord>& records, float threshold, GapRegion region,
                                  const CancelToken* cancel) {
    const std::size_t columns = records.front().residues.size();
    const ColumnJudge<Count> judge(records, columns, threshold, cancel);
    std::vector<bool> removed(columns, false);
    if (region == GapRegion::AllColumns) {
        for (std::size_t c = 0; c < columns; ++c) removed[c] = judge.OverThreshold(c);
    } else {
        for (std::size_t c = 0; c < columns && judge.OverThreshold(c); ++c) removed[c] = true;
        for (std::size_t c = columns; c > 0 && judge.OverThreshold(c - 1); --c) removed[c - 1] = true;
    }
    return removed;
}

std::vector<bool> ColumnsToRemove(const std::vector<GapRecord>& records, float threshold, GapRegion region,
                                  const CancelToken* cancel) {
    const std::size_t count = records.size();
    if (count <= std::numeric_limits<std::uint8_t>::max())
        return ColumnsToRemove<std::uint8_t>(records, threshold, region, cancel);
    if (count <= std::numeric_limits<std::uint16_t>::max())
        return ColumnsToRemove<std::uint16_t>(records, threshold, region, cancel);
    if (count <= std::numeric_limits<std::uint32_t>::max())
        return ColumnsToRemove<std::uint32_t>(records, threshold, region, cancel);
    return ColumnsToRemove<std::uint64_t>(records, threshold, region, cancel);
}

// Writes 'N' for the gaps a cut replaces: every one, or only the runs at either end of each record;
// returns how many it replaced.
long long ReplaceGaps(std::vector<GapRecord>& records, GapRegion region, const CancelToken* cancel) {
    long long replaced = 0;
    for (GapRecord& record : records) {
        if (Cancelled(cancel)) return replaced;
        std::string& residues = record.residues;
        if (region == GapRegion::AllColumns) {
            for (char& letter : residues)
                if (letter == kGap) {
                    letter = 'N';
                    ++replaced;
                }
            continue;
        }
        std::size_t left = 0;
        for (; left < residues.size() && residues[left] == kGap; ++left) residues[left] = 'N';
        replaced += static_cast<long long>(left);
        for (std::size_t right = residues.size(); right > left && residues[right - 1] == kGap; --right) {
            residues[right - 1] = 'N';
            ++replaced;
        }
    }
    return replaced;
}

GapCutOutcome CutGapColumnsIn(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                              GapRegion region, const CancelToken* cancel) {
    std::vector<GapRecord> records;
    if (auto failed = Prepare(input, records, cancel)) return *failed;
    GapCutOutcome outcome;
    outcome.records = static_cast<long long>(records.size());
    outcome.columns = static_cast<long long>(records.front().residues.size());
    if (Removes(mode)) {
        const std::vector<bool> removed = ColumnsToRemove(records, threshold, region, cancel);
        RemoveColumns(records, removed, cancel);
        outcome.removedColumns = CountMarked(removed);
    }
    if (Replaces(mode)) outcome.replacedGaps = ReplaceGaps(records, region, cancel);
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

GapCutOutcome CutGapColumnsAtEnds(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                                  const CancelToken* cancel) {
    return CutGapColumnsIn(input, output, threshold, mode, GapRegion::Ends, cancel);
}

bool CutGapColumns(const GapCutOptions& options, RunReporter& reporter) {
    const auto files = static_cast<std::int64_t>(options.items.size());
    std::int64_t done = 0;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return false;
        reporter.currentItem(item.index);
        reporter.log(TimestampText() + ": " + item.path + "\r\n");
        if (!AcceptInputFile(item.path, reporter)) {
            reporter.progress(++done, files);
            continue;
        }
        const std::string output = GapCutOutputPath(item.path, options.region);
        const GapCutOutcome outcome =
            CutGapColumnsIn(item.path, output, options.threshold, options.mode, options.region, reporter.cancelToken());
        if (outcome.status == GapCutStatus::Cancelled) return false;
        if (outcome.status == GapCutStatus::Written)
            reporter.outputAdded(output);
        else
            ReportFailure(outcome, item.path, output, reporter);
        reporter.progress(++done, files);
    }
    reporter.status("Info:  Cut alignment completed!");
    return true;
}

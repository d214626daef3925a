#include "batch/filter/LengthFilterRun.h"

#include <optional>

#include "model/BatchOutputPath.h"
#include "batch/filter/FilterLineReader.h"
#include "model/FileHelpers.h"
#include "model/NumberText.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetStatistics.h"
#include "model/TextFileWriter.h"

namespace {

// Dropped headers are handed to the log in pieces of about this size, not one call per record.
constexpr std::size_t kLogPiece = 64 * 1024;

std::string NameWithoutFolderAndExtension(const std::string& path) { return PathWithoutExtension(path, false); }

class LengthJudge {
public:
    explicit LengthJudge(const LengthFilterOptions& options) : options_(options) {}
    bool Keeps(long long length) const {
        if (options_.useMinimum && length < options_.minimum) return false;
        if (options_.useMaximum && length > options_.maximum) return false;
        return true;
    }

private:
    const LengthFilterOptions& options_;
};

enum class FileFilterEnd { Written, Unreadable, Unwritable };

// One file through the filter; nothing appears when it could not be read or written.
struct FileFilter {
    FileFilter(const LengthFilterOptions& options, const LengthJudge& judge, RunReporter& reporter)
        : options(options), judge(judge), reporter(reporter) {}

    const LengthFilterOptions& options;
    const LengthJudge& judge;
    RunReporter& reporter;

    long long kept = 0;
    long long dropped = 0;
    std::string header;
    std::string residues;
    bool pending = false;
    std::string droppedLog;

    void Judge(TextFileWriter& out) {
        if (!pending) return;
        if (judge.Keeps(static_cast<long long>(residues.size()))) {
            ++kept;
            out.WriteLine(header);
            out.WriteLine(residues);
        } else {
            ++dropped;
            droppedLog += header;
            droppedLog += ',';
            if (droppedLog.size() >= kLogPiece) FlushLog();
        }
        reporter.progress(kept, kept + dropped);
    }

    void FlushLog() {
        if (droppedLog.empty()) return;
        reporter.log(std::move(droppedLog));
        droppedLog.clear();
    }

    FileFilterEnd Run(const std::string& input, const std::string& output) {
        TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
        const bool read = ReadFilterLines(input, [&](std::string_view line) {
            if (line.find('>') != std::string_view::npos) {
                Judge(out);
                header.assign(line);
                residues.clear();
                pending = true;
            } else if (pending) {
                if (!options.countNonGapOnly) {
                    residues.append(line);
                } else {
                    for (char letter : line)
                        if (letter != '-') residues += letter;
                }
            }
        });
        if (read) Judge(out);
        FlushLog();
        if (!read) return FileFilterEnd::Unreadable;  // the writer removes the part written
        return out.Close() ? FileFilterEnd::Written : FileFilterEnd::Unwritable;
    }
};

std::string CountText(const std::optional<long long>& value) { return value ? std::to_string(*value) : "NA"; }

std::string SuspectLine(const std::string& names) {
    return "    Potentially bad sequences:       " + (names.empty() ? std::string("NA") : names) + "\r\n";
}

}  // namespace

std::string LengthFilterOutputPath(const std::string& input) { return BatchOutputPath(input, ".lenflt.fasta"); }

LengthFilterEnd FilterByLength(const LengthFilterOptions& options, RunReporter& reporter) {
    if (!options.useMinimum && !options.useMaximum) return LengthFilterEnd::RangeNotSet;
    const LengthJudge judge(options);
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return LengthFilterEnd::Cancelled;
        reporter.currentItem(item.index);
        const std::string output = LengthFilterOutputPath(item.path);
        reporter.log("\r\n" + TimestampText() + ": " + NameWithoutFolderAndExtension(item.path) + ": ");
        FileFilter filter(options, judge, reporter);
        const FileFilterEnd end = filter.Run(item.path, output);
        // By this page's own line rule: no line holding '>' (its output is then empty).
        if (end != FileFilterEnd::Unreadable && !filter.pending) reporter.fileFailed(item.path, NoFastaRecordReason);
        switch (end) {
        case FileFilterEnd::Written: reporter.outputAdded(output); break;
        case FileFilterEnd::Unreadable: reporter.fileFailed(item.path, "cannot read"); break;
        case FileFilterEnd::Unwritable: reporter.fileFailed(output, "cannot write"); break;
        }
    }
    return LengthFilterEnd::Completed;
}

bool ReportBadAlignedSequences(const BatchItems& items, RunReporter& reporter) {
    SequenceSet set;
    for (const BatchItem& item : items) {
        if (reporter.cancelled()) return false;
        reporter.currentItem(item.index);
        reporter.log("===>" + TimestampText() + ": " + NameWithoutFolderAndExtension(item.path) + "\r\n");
        if (!set.LoadFasta(item.path)) {
            reporter.fileFailed(item.path, "cannot read");
            continue;
        }
        if (set.Count() == 0) reporter.fileFailed(item.path, NoFastaRecordReason);
        const std::optional<float> score = MeanPairScore(set, std::nullopt, reporter.cancelToken());
        const std::string suspects = FindGapOutliers(set, reporter.cancelToken());
        if (reporter.cancelled()) return false;
        reporter.log("    No. of sequences:                " + std::to_string(set.Count()) + "\r\n" +
                     "    Total alignment length:          " + std::to_string(AlignmentLength(set)) + "\r\n" +
                     "    Total block length:              " + CountText(GapFreeColumnsWithout(set, {})) + "\r\n" +
                     "    Mean identity score:             " + (score ? FormatSingle(*score) : "NA") + "\r\n" +
                     SuspectLine(suspects));
    }
    reporter.status("Info: Filtration Completed!");
    return true;
}

bool ReportTooShortSequences(const BatchItems& items, RunReporter& reporter) {
    SequenceSet set;
    for (const BatchItem& item : items) {
        if (reporter.cancelled()) return false;
        reporter.currentItem(item.index);
        const bool read = set.LoadFasta(item.path);
        reporter.log("===>" + TimestampText() + ": " + FileNameOfPath(item.path) + "\r\n");
        if (!read) {
            reporter.fileFailed(item.path, "cannot read");
            continue;
        }
        if (set.Count() == 0) reporter.fileFailed(item.path, NoFastaRecordReason);
        reporter.log("    No. of sequences:                " + std::to_string(set.Count()) + "\r\n" +
                     SuspectLine(FindShortOutliers(set)));
    }
    reporter.status("Info: Filtration Completed!");
    return true;
}

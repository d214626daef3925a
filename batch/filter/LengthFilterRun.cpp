#include "batch/filter/LengthFilterRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "model/files/BatchOutputPath.h"
#include "model/files/BlockLineReader.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/ResidueLetters.h"
#include "model/basics/NumberText.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"
#include "model/files/TextFileWriter.h"

namespace {

// At most this many dropped records of a file are named in the log, the rest only counted: all names
// extend one line of the log box, and a line of megabytes (a gigabyte of short reads drops millions)
// takes the box seconds and hundreds of megabytes to lay out.
constexpr long long kNamedDroppedRecords = 10000;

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

enum class FileFilterEnd { Written, Unreadable, Changed, Unwritable, Cancelled, NoRecord, NoneKept };

// One file through the filter, streamed: a record goes to the output as it is read, before it can be
// judged, and is taken back when it is dropped, so memory holds a line, never a record, however long
// the records. Once a record is longer than the maximum, the rest of it is passed over unsplit.
// Nothing appears when the file could not be read or written, or the run was cancelled.
class FileFilter {
public:
    FileFilter(const LengthFilterOptions& options, const LengthJudge& judge, RunReporter& reporter)
        : options_(options), judge_(judge), reporter_(reporter) {}

    FileFilterEnd Run(const std::string& input, const std::string& output) {
        // Only a regular file is read (a FIFO opens without waiting, and is then refused).
        const int fd = OpenForReading(input);
        if (fd < 0) return FileFilterEnd::Unreadable;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return FileFilterEnd::Unreadable;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
        BlockLineReader reader(fd, BlockLineReader::NulByte::EndsLine, [this] { return reporter_.cancelled(); });
        std::string_view line;
        bool more = reader.NextHeader(line);  // lines before the first header belong to no record
        while (more) {
            startRecord(line, out);
            more = false;
            while (!tooLong_ && reader.Next(line)) {
                if (HoldsHeaderMark(line)) {
                    more = true;
                    break;
                }
                addResidues(line, out);
            }
            if (tooLong_) more = reader.NextHeader(line);
            if (reader.Failed() || reader.Stopped()) break;
            endRecord(out);
        }
        const bool changed = reader.Changed();
        ::close(fd);
        flushLog();
        if (reader.Stopped()) return FileFilterEnd::Cancelled;  // the writer removes the part written
        if (reader.Failed()) return FileFilterEnd::Unreadable;
        if (changed) return FileFilterEnd::Changed;  // the writer removes the part written
        // An empty output is never written: the old one stays.
        if (!sawHeader_ || kept_ == 0) {
            out.Discard();
            return sawHeader_ ? FileFilterEnd::NoneKept : FileFilterEnd::NoRecord;
        }
        if (out.Close()) return FileFilterEnd::Written;
        writeFailure_ = out.Error();
        return FileFilterEnd::Unwritable;
    }

    // Why the output could not be written (Unwritable): the writer's Error().
    const std::string& writeFailure() const { return writeFailure_; }

private:
    void startRecord(std::string_view header, TextFileWriter& out) {
        sawHeader_ = true;
        header_.assign(header);
        length_ = 0;
        tooLong_ = false;
        recordStart_ = out.Size();
        out.WriteLine(header);
    }

    void addResidues(std::string_view line, TextFileWriter& out) {
        if (options_.countNonGapOnly) {
            for (std::size_t gap; (gap = line.find('-')) != std::string_view::npos; line.remove_prefix(gap + 1)) {
                out.Write(line.substr(0, gap));
                length_ += static_cast<long long>(gap);
            }
        }
        out.Write(line);
        length_ += static_cast<long long>(line.size());
        tooLong_ = options_.useMaximum && length_ > options_.maximum;
    }

    void endRecord(TextFileWriter& out) {
        if (!tooLong_ && judge_.Keeps(length_)) {
            ++kept_;
            out.Write("\r\n");
        } else {
            ++dropped_;
            out.TruncateTo(recordStart_);
            if (dropped_ <= kNamedDroppedRecords) {
                droppedLog_ += header_;
                droppedLog_ += ',';
            }
        }
        reporter_.progress(kept_, kept_ + dropped_);
    }

    void flushLog() {
        if (dropped_ > kNamedDroppedRecords)
            droppedLog_ += "... and " + std::to_string(dropped_ - kNamedDroppedRecords) + " more";
        if (droppedLog_.empty()) return;
        reporter_.log(std::move(droppedLog_));
        droppedLog_.clear();
    }

    const LengthFilterOptions& options_;
    const LengthJudge& judge_;
    RunReporter& reporter_;
    bool sawHeader_ = false;
    std::string writeFailure_;
    std::string header_;                  // of the record in hand
    long long length_ = 0;                // its residues so far
    bool tooLong_ = false;                // longer than the maximum already
    unsigned long long recordStart_ = 0;  // where it starts in the output
    long long kept_ = 0;
    long long dropped_ = 0;
    // The file's dropped headers, handed to the log in one piece when the file is done: they all extend
    // one line of the log box, which is laid out again whole after every piece, so pieces would cost
    // the window time in proportion to their number times the line (the progress shows the counts
    // meanwhile).
    std::string droppedLog_;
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
        if (!AcceptInputFile(item.path, reporter)) continue;
        FileFilter filter(options, judge, reporter);
        const FileFilterEnd end = filter.Run(item.path, output);
        if (end == FileFilterEnd::Cancelled) return LengthFilterEnd::Cancelled;
        switch (end) {
            case FileFilterEnd::Written:
                reporter.outputAdded(output);
                break;
            case FileFilterEnd::Unreadable:
                reporter.fileFailed(item.path, "cannot read");
                break;
            case FileFilterEnd::Changed:
                reporter.fileFailed(item.path, ChangedWhileReadReason);
                break;
            case FileFilterEnd::Unwritable:
                reporter.outputFailed(item.path, output, filter.writeFailure());
                break;
            // By this page's own line rule: no line holding '>'.
            case FileFilterEnd::NoRecord:
                reporter.fileFailed(item.path, NoFastaRecordReason);
                break;
            case FileFilterEnd::NoneKept:
                reporter.fileGaveNothing(item.path, "no record within the length range in");
                break;
            case FileFilterEnd::Cancelled:
                break;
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
        if (!AcceptInputFile(item.path, reporter)) continue;
        if (!ReportRead(item.path, set.LoadFasta(item.path, {}, reporter.cancelToken()), reporter)) {
            if (reporter.cancelled()) return false;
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
        if (set.Count() > 0 && !AnyRecordHoldsResidue(set)) reporter.fileGaveNothing(item.path, NoResidueReason);
    }
    reporter.status("Info: Filtration Completed!");
    return true;
}

bool ReportTooShortSequences(const BatchItems& items, RunReporter& reporter) {
    for (const BatchItem& item : items) {
        if (reporter.cancelled()) return false;
        reporter.currentItem(item.index);
        reporter.log("===>" + TimestampText() + ": " + FileNameOfPath(item.path) + "\r\n");
        if (!AcceptInputFile(item.path, reporter)) continue;
        // The check needs each record's length only: the file is never held whole.
        FastaFileScan scan;
        const std::optional<std::string> shortNames =
            FindShortOutliersInFile(item.path, &scan, reporter.cancelToken());
        if (reporter.cancelled()) return false;
        if (!ReportRead(item.path, scan.read, reporter) || !shortNames) continue;
        if (scan.records == 0) reporter.fileFailed(item.path, NoFastaRecordReason);
        reporter.log("    No. of sequences:                " + std::to_string(scan.records) + "\r\n" +
                     SuspectLine(*shortNames));
        if (scan.records > 0 && !scan.heldResidue) reporter.fileGaveNothing(item.path, NoResidueReason);
    }
    reporter.status("Info: Filtration Completed!");
    return true;
}

#include "batch/merge/MergeRun.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
#include "model/runs/RunTally.h"
#include "model/sequences/SequenceName.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/WrappedSequenceText.h"

namespace {

constexpr int kLineWidth = 60;

MergeResult Failed(RunReporter& reporter, std::string problem) {
    reporter.status("Error: " + problem);
    reporter.log("Error: " + problem + "\r\n");
    return {false, std::move(problem)};
}

// The one output of all the files could not be written: its reason, nothing written.
MergeResult Unwritable(RunReporter& reporter, const std::string& output, const TextFileWriter& out) {
    return Failed(reporter, "Cannot write " + output + ": " + out.Error() + "; nothing was written.");
}

// What every run checks before it reads anything: files to read and a place to write.
bool CheckStart(const MergeOptions& options, RunReporter& reporter, MergeResult& result) {
    if (options.items.empty()) {
        result = Failed(reporter, EndingTerms{}.nothing);
        return false;
    }
    if (options.outputPath.empty()) {
        result = Failed(reporter, "No output file is given; nothing was written.");
        return false;
    }
    return true;
}

std::string CountText(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The end of a run whose inputs were all read: the output goes in place whole, or not at all.
MergeResult Finish(TextFileWriter& out, const MergeOptions& options, int unreadable, RunReporter& reporter) {
    if (reporter.cancelled()) {
        out.Discard();
        return {false, "The run was stopped; nothing was written."};
    }
    if (unreadable > 0) {
        out.Discard();
        return Failed(reporter, CountText(static_cast<size_t>(unreadable), "ticked file", "ticked files") +
                                    " could not be read; nothing was written.");
    }
    if (!out.Close()) return Unwritable(reporter, options.outputPath, out);
    return {true, {}};
}

// Per input file: which names got their piece from it, and how many further records repeated a name.
struct FilePieces {
    std::vector<bool> found;
    std::vector<int> repeats;
};

void LogFileProblems(const std::string& path, const std::vector<std::string>& names, const FilePieces& pieces,
                     RunReporter& reporter) {
    std::string text;
    size_t missing = 0;
    for (bool found : pieces.found) missing += found ? 0 : 1;
    if (missing > 0) {
        text += path + ": lacks " + std::to_string(missing) + " of the " + CountText(names.size(), "ID", "IDs") +
                "; nothing is added for:\r\n";
        for (size_t k = 0; k < names.size(); ++k)
            if (!pieces.found[k]) text += "\t" + names[k] + "\r\n";
    }
    for (size_t k = 0; k < names.size(); ++k)
        if (pieces.repeats[k] > 0)
            text += path + ": " + CountText(static_cast<size_t>(pieces.repeats[k]) + 1, "record", "records") +
                    " named " + names[k] + "; only the first is used\r\n";
    if (!text.empty()) reporter.log(text);
}

// The IDs of the list that no file held: their records are empty.
void LogNamesFoundNowhere(const std::vector<std::string>& names, const std::vector<bool>& foundSomewhere,
                          RunReporter& reporter) {
    std::string text;
    for (size_t k = 0; k < names.size(); ++k)
        if (!foundSomewhere[k]) text += "\t" + names[k] + "\r\n";
    if (!text.empty()) reporter.log("IDs found in no ticked file; their records are empty:\r\n" + text);
}

// The note on a concatenation whose records came out of different lengths. When files lack IDs, the
// window's ending counts them instead and points to the log; otherwise the note points there.
std::string UnequalLengthsNote(bool filesLackIds) {
    return filesLackIds ? "The concatenated records differ in length."
                        : "The concatenated records differ in length: see the log.";
}

// Says so in the log when the concatenated records are not all of one length (an ID missing from some
// files, whose records then lack that file's piece, or inputs that are no alignments); true then.
bool LogUnequalLengths(const std::vector<WrappedSequenceText>& records, RunReporter& reporter) {
    if (records.empty()) return false;
    long long shortest = records.front().ResidueCount();
    long long longest = shortest;
    for (const WrappedSequenceText& record : records) {
        shortest = std::min<long long>(shortest, record.ResidueCount());
        longest = std::max<long long>(longest, record.ResidueCount());
    }
    if (shortest == longest) return false;
    reporter.log(TimestampText() + ": Warning: the concatenated records differ in length (" + std::to_string(shortest) +
                 " to " + std::to_string(longest) +
                 " letters): a record lacks the piece of every file listed above as lacking its ID\r\n");
    return true;
}

}  // namespace

std::vector<std::string> ConcatenationNames(const std::string& namesText, std::vector<std::string>* repeated) {
    std::vector<std::string> names;
    std::unordered_map<std::string, size_t> seen;
    size_t start = 0;
    while (start < namesText.size()) {
        size_t end = namesText.find('\n', start);
        if (end == std::string::npos) end = namesText.size();
        std::string_view line = std::string_view(namesText).substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::string text = SequenceName(line).Text();
        if (text.empty()) continue;
        if (seen.emplace(text, names.size()).second)
            names.push_back(std::move(text));
        else if (repeated)
            repeated->push_back(std::move(text));
    }
    return names;
}

MergeResult ConcatenateByIds(const MergeOptions& options, RunReporter& reporter) {
    reporter.status("Info:    Concatenating, please wait...");
    MergeResult result;
    if (!CheckStart(options, reporter, result)) return result;
    std::vector<std::string> repeated;
    const std::vector<std::string> names = ConcatenationNames(options.namesText, &repeated);
    if (names.empty()) return Failed(reporter, "The ID list is empty; nothing was written.");
    for (const std::string& name : repeated)
        reporter.log("ID listed more than once, concatenated once: " + name + "\r\n");

    TextFileWriter out(options.outputPath, TextFileWriter::Target::WholeOrNothing);
    if (!out.Ok()) return Unwritable(reporter, options.outputPath, out);

    std::unordered_map<std::string_view, size_t> indexOfName;
    for (size_t k = 0; k < names.size(); ++k) indexOfName.emplace(names[k], k);
    std::vector<WrappedSequenceText> records(names.size());
    for (WrappedSequenceText& record : records) record.Start("", kLineWidth);

    int unreadable = 0;
    std::vector<bool> foundSomewhere(names.size(), false);
    std::vector<std::pair<std::string, std::vector<size_t>>> lacking;  // files that added some IDs, not all
    const auto total = static_cast<std::int64_t>(options.items.size());
    for (std::int64_t done = 0; done < total; ++done) {
        const BatchItem& item = options.items[done];
        if (reporter.cancelled()) break;
        reporter.currentItem(item.index);
        reporter.progress(done, total);
        // The status names the file and the ID in hand: the first one until a record of the list
        // turns up, then each one as it is found.
        const std::string parsing = "Info: Parsing file " + item.path + " ID = ";
        reporter.status(parsing + names.front());
        if (!AcceptInputFile(item.path, reporter)) {
            ++unreadable;
            continue;
        }
        FilePieces pieces{std::vector<bool>(names.size(), false), std::vector<int>(names.size(), 0)};
        bool anyRecord = false;
        const ReadResult read = ReadFastaRecords(
            item.path,
            [&](SequenceRecord&& record) {
                anyRecord = true;
                const auto match = indexOfName.find(record.name.Text());
                if (match != indexOfName.end()) {
                    const size_t k = match->second;
                    reporter.status(parsing + names[k]);
                    if (pieces.found[k])
                        ++pieces.repeats[k];
                    else
                        records[k].Append(record.sequence.Residues());
                    pieces.found[k] = true;
                }
                return !reporter.cancelled();
            },
            reporter.cancelToken());
        if (reporter.cancelled()) break;
        if (!ReportRead(item.path, read, reporter)) {
            ++unreadable;
            continue;
        }
        if (!anyRecord) reporter.fileFailed(item.path, NoFastaRecordReason);
        LogFileProblems(item.path, names, pieces, reporter);
        size_t added = 0;
        for (size_t k = 0; k < names.size(); ++k) {
            added += pieces.found[k] ? 1 : 0;
            foundSomewhere[k] = foundSomewhere[k] || pieces.found[k];
        }
        // Its lines are above: a file that added nothing gave nothing; one that lacks some IDs is
        // judged once every file is read.
        if (added == 0 && anyRecord) reporter.tally(item.path, FileEnd::GaveNothing);
        if (added > 0 && added < names.size()) {
            std::vector<size_t>& lacked = lacking.emplace_back(item.path, std::vector<size_t>()).second;
            for (size_t k = 0; k < names.size(); ++k)
                if (!pieces.found[k]) lacked.push_back(k);
        }
    }
    LogNamesFoundNowhere(names, foundSomewhere, reporter);
    if (unreadable == 0 && !reporter.cancelled() &&
        std::find(foundSomewhere.begin(), foundSomewhere.end(), true) == foundSomewhere.end()) {
        // Records of no residue would replace an older output: nothing is written.
        out.Discard();
        return Failed(reporter, "None of the listed IDs is in a ticked file; nothing was written.");
    }
    // A file that lacks an ID other files hold left that record short of its piece: it did not fully
    // work. An ID that no file holds is the list's, not a file's.
    bool filesLackIds = false;
    for (const auto& [path, lacked] : lacking) {
        if (std::none_of(lacked.begin(), lacked.end(), [&](size_t k) { return foundSomewhere[k]; })) continue;
        reporter.tally(path, FileEnd::Partly);
        filesLackIds = true;
    }
    bool unequal = false;
    if (unreadable == 0 && !reporter.cancelled()) {
        reporter.status("Info:    Output the final sequences...");
        std::string counts;
        for (size_t k = 0; k < names.size(); ++k) {
            out.WriteLine(HeaderLine(names[k]));
            out.WriteLine(records[k].Text());
            counts += names[k] + "\t" + std::to_string(records[k].ResidueCount()) + "\r\n";
        }
        reporter.log(counts);
        unequal = LogUnequalLengths(records, reporter);
    }
    result = Finish(out, options, unreadable, reporter);
    if (!result.written) return result;
    if (unequal) result.note = UnequalLengthsNote(filesLackIds);
    reporter.status("Info:    Concatenate successfully!" + (unequal ? " " + result.note : std::string()));
    return result;
}

MergeResult MergeAllFiles(const MergeOptions& options, RunReporter& reporter) {
    reporter.status("Info:    Combinning, please wait...");
    MergeResult result;
    if (!CheckStart(options, reporter, result)) return result;
    TextFileWriter out(options.outputPath, TextFileWriter::Target::WholeOrNothing);
    if (!out.Ok()) return Unwritable(reporter, options.outputPath, out);

    int unreadable = 0;
    const auto total = static_cast<std::int64_t>(options.items.size());
    for (std::int64_t done = 0; done < total; ++done) {
        const BatchItem& item = options.items[done];
        if (reporter.cancelled()) break;
        reporter.currentItem(item.index);
        reporter.progress(done, total);
        reporter.status("Info: Merging file " + item.path);
        if (!AcceptInputFile(item.path, reporter)) {
            ++unreadable;
            continue;
        }
        // A file without a FASTA record fails and adds nothing: its bytes would join the residues of
        // the record before them.
        if (ReportIfNoFastaRecord(item.path, reporter)) continue;
        const ReadResult read = AppendFile(item.path, out, [&reporter] { return reporter.cancelled(); });
        if (reporter.cancelled()) break;
        if (!ReportRead(item.path, read, reporter)) {
            ++unreadable;
            continue;
        }
        out.Write("\r\n");
        reporter.log(item.path + "\r\n");
    }
    result = Finish(out, options, unreadable, reporter);
    if (result.written) reporter.status("Info:    Combine successfully!");
    return result;
}

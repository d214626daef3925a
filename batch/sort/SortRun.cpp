#include "batch/sort/SortRun.h"

#include <cstdint>

#include <algorithm>
#include <memory>
#include <string_view>

#include "model/basics/NumberText.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FilesInParallel.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The fields of a name split at the delimiter; the empty piece after a trailing delimiter is dropped
// ("a_b_" has the two fields a and b).
std::vector<std::string> Fields(const std::string& line, const std::string& delimiter) {
    if (line.empty()) return {};
    if (delimiter.empty()) return {line};
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(delimiter, start)) != std::string::npos; start = at + delimiter.size())
        fields.push_back(line.substr(start, at - start));
    if (start < line.size()) fields.push_back(line.substr(start));
    return fields;
}

std::string JoinFirst(const std::vector<std::string>& fields, std::size_t count, const std::string& delimiter) {
    std::string joined;
    for (std::size_t i = 0; i < std::min(count, fields.size()); ++i) {
        if (i > 0) joined += delimiter;
        joined += fields[i];
    }
    return joined;
}

}  // namespace

std::string SortMethodLabel(int method) {
    switch (method) {
        case kSortLongestFirst:
            return "2.1";
        case kSortShortestFirst:
            return "2.2";
        case kSortByIdList:
            return "3";
        default:
            return "1";
    }
}

void SortFiles(const SortOptions& options, RunReporter& reporter) {
    // Files are sorted a few at a time; their outputs are synced in groups, and what the run says
    // about a file reaches the window in the order of the files.
    OrderedOutputs outputs;
    reporter.status("Info:        Start Sorting!");
    const auto total = static_cast<std::int64_t>(options.items.size());
    const bool whole =
        WorkFilesInParallel(options.items.size(), reporter, outputs, [&](std::size_t index, FileHandOver& file) {
            const BatchItem& item = options.items[index];
            file.currentItem(item.index);
            file.progress(static_cast<std::int64_t>(index), total);
            if (!AcceptInputFile(item.path, file)) return;
            // Sorted from the file without holding it: a gigabyte of genomes needs memory for its names
            // only (for the names a list asks for, by the ID list).
            const std::string output = SortFastaOutputPath(item.path, options.method);
            auto out = std::make_unique<TextFileWriter>(output);
            std::size_t records = 0;
            ReadResult read;
            const std::optional<std::string> sorted =
                SortFastaFileInto(item.path, options.method, *out, &records, &read, options.idList, file.cancelToken());
            if (!sorted && file.cancelled()) return file.Stop();        // the writer goes with its temporary file
            if (!ReportRead(item.path, read, file) || !sorted) return;  // no text without a reading
            // Nothing to sort: no output.
            if (records == 0) return file.fileFailed(item.path, NoFastaRecordReason);
            const std::string& problem = *sorted;
            if (problem == kNoListedRecord) return file.fileGaveNothing(item.path, "none of the listed IDs is in");
            if (problem == kNoResidueRecord) return file.fileGaveNothing(item.path, NoResidueReason);
            if (!problem.empty()) {
                file.log(TimestampText() + ": " + problem + "\r\n");
                return file.tally(item.path, FileEnd::Failed);
            }
            file.status("Info: Sort done (method = " + SortMethodLabel(options.method) + ") for " + item.path);
            file.Place(std::move(out), [&reporter, input = item.path, output](const Outcome& written) {
                if (!written) {
                    reporter.log(TimestampText() + ": Error! Can not write file " + output + ": " + written.why() +
                                 "\r\n");
                    reporter.tally(input, FileEnd::Failed);
                    return;
                }
                reporter.log(TimestampText() + ": " + output + "\r\n");
                reporter.outputAdded(output);
            });
        });
    outputs.Finish();
    if (whole) reporter.status("Info:        Sort successfully!");
}

void RenameWithPrefix(const BatchItems& items, std::string prefix, RunReporter& reporter) {
    // Files are renamed a few at a time; their outputs are synced in groups, and what the run says
    // about a file reaches the window in the order of the files.
    OrderedOutputs outputs;
    const auto total = static_cast<std::int64_t>(items.size());
    const bool whole = WorkFilesInParallel(items.size(), reporter, outputs, [&](std::size_t index, FileHandOver& file) {
        const BatchItem& item = items[index];
        file.currentItem(item.index);
        file.progress(static_cast<std::int64_t>(index), total);
        file.status("Info: " + item.path);
        if (!AcceptInputFile(item.path, file)) return;
        // Renamed as the file is read: memory holds one record, however large the file.
        const std::string base = PathWithoutExtension(item.path, true);
        std::string filePrefix = prefix;  // the writer trims it in place: each file trims its own
        SerialRenameWriter out(filePrefix, base + ".fmt.fasta", base + ".fmt.map");
        std::size_t records = 0;
        bool heldResidue = false;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, file,
            [&](const SequenceRecord& record) {
                ++records;
                heldResidue = heldResidue || HoldsResidue(record.sequence.Residues());
                out.Add(record);
                return out.Ok();
            },
            &read);
        // The writers leave both files as they were unless placed.
        if (end == RecordStreamEnd::Cancelled) return file.Stop();
        if (!ReportRead(item.path, read, file)) return;
        // Nothing to rename: no output.
        if (records == 0) return file.fileFailed(item.path, NoFastaRecordReason);
        // Names alone: no output, older files stay.
        if (!heldResidue) return file.fileGaveNothing(item.path, NoResidueReason);
        const std::string fasta = base + ".fmt.fasta";
        // The renamed file and its name table change together (a write that failed, which stopped
        // the stream, fails both).
        file.PlaceTogether(
            out.Release(), [&reporter, input = item.path, fasta, table = base + ".fmt.map"](const Outcome& placed) {
                if (placed) return reporter.log(TimestampText() + ": " + fasta + "\r\n");
                // Each name refused says so; otherwise the file named is the renamed one, with the reason.
                const bool fastaRefused = IsIrregularFile(fasta, LinkUnderName::Replaced);
                const bool tableRefused = IsIrregularFile(table, LinkUnderName::Replaced);
                if (fastaRefused || !tableRefused)
                    reporter.outputFailed(input, fasta, fastaRefused ? NotRegularFileReason : placed.why());
                if (tableRefused) reporter.outputFailed(input, table, NotRegularFileReason);
            });
    });
    outputs.Finish();
    if (whole) reporter.status("Info: Rename completed for all files!");
}

SplitPreview PreviewSplitIds(const std::string& names, const std::string& delimiter, int fieldCount) {
    SplitPreview preview;
    std::vector<std::string> lines = TextLines(names);
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    int count = fieldCount;
    if (!lines.empty()) {
        const auto wide = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return static_cast<int>(Fields(line, delimiter).size()) >= count;
        });
        if (wide != lines.end()) {
            preview.fields = Fields(*wide, delimiter);
        } else {
            --count;
            preview.fields = Fields(lines.back(), delimiter);
        }
        count = std::min(count, static_cast<int>(preview.fields.size()));
    }
    preview.fieldCount = std::max(count, 1);
    preview.newName = JoinFirst(preview.fields, static_cast<std::size_t>(preview.fieldCount), delimiter);
    return preview;
}

std::string ClassifyIdsBySplit(const std::string& names, const std::string& delimiter, int fieldCount) {
    std::string built;
    const std::size_t count = static_cast<std::size_t>(std::max(fieldCount, 0));
    for (const std::string& line : TextLines(names)) {
        built += line;
        built += "=>";
        built += JoinFirst(Fields(line, delimiter), count, delimiter);
        built += "\r\n";
    }
    return built;
}

#include "batch/sort/SortRun.h"

#include <cstdint>

#include <algorithm>
#include <memory>
#include <string_view>

#include "model/basics/NumberText.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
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


void SortFiles(const SortOptions& options, RunReporter& runReporter) {
    // Outputs are synced in groups while the next files are sorted; what the run says about a file
    // waits behind the outputs of the files before it.
    OrderedOutputs outputs;
    OrderedReporter reporter(runReporter, outputs);
    reporter.status("Info:        Start Sorting!");
    const auto total = static_cast<std::int64_t>(options.items.size());
    for (std::int64_t done = 0; done < total; ++done) {
        const BatchItem& item = options.items[done];
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.progress(done, total);
        if (!AcceptInputFile(item.path, reporter)) continue;
        // Sorted from the file without holding it: a gigabyte of genomes needs memory for its names
        // only (for the names a list asks for, by the ID list).
        const std::string output = SortFastaOutputPath(item.path, options.method);
        auto out = std::make_unique<TextFileWriter>(output);
        std::size_t records = 0;
        ReadResult read;
        const std::optional<std::string> sorted = SortFastaFileInto(item.path, options.method, *out, &records, &read,
                                                                    options.idList, reporter.cancelToken());
        if (!sorted && reporter.cancelled()) return;  // the writer goes with its temporary file
        if (!ReportRead(item.path, read, reporter) || !sorted) continue;  // no text without a reading
        if (records == 0) {  // nothing to sort: no output
            reporter.fileFailed(item.path, NoFastaRecordReason);
            continue;
        }
        const std::string& problem = *sorted;
        if (problem == kNoListedRecord) {
            reporter.fileGaveNothing(item.path, "none of the listed IDs is in");
            continue;
        }
        if (problem == kNoResidueRecord) {
            reporter.fileGaveNothing(item.path, NoResidueReason);
            continue;
        }
        if (!problem.empty()) {
            reporter.log(TimestampText() + ": " + problem + "\r\n");
            reporter.tally(item.path, FileEnd::Failed);
            continue;
        }
        reporter.status("Info: Sort done (method = " + SortMethodLabel(options.method) + ") for " + item.path);
        const auto placed = [&runReporter, input = item.path, output](bool written) {
            if (!written) {
                runReporter.log(TimestampText() + ": Error! Can not write file " + output + "\r\n");
                runReporter.tally(input, FileEnd::Failed);
                return;
            }
            runReporter.log(TimestampText() + ": " + output + "\r\n");
            runReporter.outputAdded(output);
        };
        outputs.Place(std::move(out), placed);
    }
    outputs.Finish();
    reporter.status("Info:        Sort successfully!");
}

void RenameWithPrefix(const BatchItems& items, std::string prefix, RunReporter& runReporter) {
    // Outputs are synced in groups while the next files are renamed; what the run says about a file
    // waits behind the outputs of the files before it.
    OrderedOutputs outputs;
    OrderedReporter reporter(runReporter, outputs);
    const auto total = static_cast<std::int64_t>(items.size());
    for (std::int64_t done = 0; done < total; ++done) {
        const BatchItem& item = items[done];
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.progress(done, total);
        reporter.status("Info: " + item.path);
        if (!AcceptInputFile(item.path, reporter)) continue;
        // Renamed as the file is read: memory holds one record, however large the file.
        const std::string base = PathWithoutExtension(item.path, true);
        SerialRenameWriter out(prefix, base + ".fmt.fasta", base + ".fmt.map");
        std::size_t records = 0;
        bool heldResidue = false;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, reporter,
            [&](const SequenceRecord& record) {
                ++records;
                heldResidue = heldResidue || HoldsResidue(record.sequence.Residues());
                out.Add(record);
                return out.Ok();
            },
            &read);
        // The writers leave both files as they were unless closed.
        if (end == RecordStreamEnd::Cancelled) return;
        if (!ReportRead(item.path, read, reporter)) continue;
        if (records == 0) {  // nothing to rename: no output
            reporter.fileFailed(item.path, NoFastaRecordReason);
            continue;
        }
        if (!heldResidue) {  // names alone: no output, older files stay
            reporter.fileGaveNothing(item.path, NoResidueReason);
            continue;
        }
        const std::string fasta = base + ".fmt.fasta";
        // The renamed file and its name table change together (a write that failed, which stopped
        // the stream, fails both).
        outputs.PlaceTogether(out.Release(),
                              [&runReporter, input = item.path, fasta, table = base + ".fmt.map"](bool placed) {
                                  if (placed) return runReporter.log(TimestampText() + ": " + fasta + "\r\n");
                                  // Each name refused says so; otherwise the file named is the renamed one.
                                  const bool tableRefused = RefusesOutputPath(table);
                                  if (RefusesOutputPath(fasta) || !tableRefused) runReporter.outputFailed(input, fasta);
                                  if (tableRefused) runReporter.outputFailed(input, table);
                              });
    }
    outputs.Finish();
    reporter.status("Info: Rename completed for all files!");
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

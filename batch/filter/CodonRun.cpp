#include "batch/filter/CodonRun.h"

#include <memory>
#include <vector>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
#include "model/runs/FilesInParallel.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {
struct Output {
    int position;
    std::string path;
    std::unique_ptr<TextFileWriter> writer;
};
}  // namespace

std::string CodonOutputPath(const std::string& input, int position) {
    return BatchOutputPath(input, ".codon" + std::to_string(position) + ".fasta");
}

void ExtractCodonPositions(const CodonOptions& options, RunReporter& reporter) {
    // Files are read a few at a time; their outputs are synced in groups, and what the run says about
    // a file reaches the window in the order of the files.
    OrderedOutputs placing;
    const bool whole = WorkFilesInParallel(options.items.size(), reporter, placing, [&](std::size_t index,
                                                                                        FileHandOver& file) {
        const BatchItem& item = options.items[index];
        file.currentItem(item.index);
        file.status("Info: Parsing file: " + item.path);
        // The whole path, as the other pages log it: files of one name in two folders stay apart.
        file.log(TimestampText() + ": " + item.path + "\r\n");
        if (!AcceptInputFile(item.path, file)) return;
        if (ReportIfNoFastaRecord(item.path, file)) return;  // nothing to extract: no output

        std::vector<Output> outputs;
        for (int position = 1; position <= 3; ++position) {
            if (!options.positions[static_cast<std::size_t>(position - 1)]) continue;
            const std::string path = CodonOutputPath(item.path, position);
            outputs.push_back(
                {position, path, std::make_unique<TextFileWriter>(path, TextFileWriter::Target::WholeOrNothing)});
        }
        if (outputs.empty()) return;

        bool heldResidue = false;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, file,
            [&](const SequenceRecord& record) {
                for (Output& output : outputs) {
                    const std::string letters =
                        CodonPositionLetters(record.sequence.Residues(), static_cast<std::size_t>(output.position));
                    heldResidue = heldResidue || HoldsResidue(letters);
                    WriteFastaRecord(*output.writer, record.name.Text(), letters);
                }
                return true;
            },
            &read);
        if (end == RecordStreamEnd::Cancelled) return file.Stop();  // the writers discard their files
        if (!ReportRead(item.path, read, file)) return;
        // Names alone, or no whole codon: the writers discard, older files stay.
        if (!heldResidue) return file.fileGaveNothing(item.path, NoResidueReason);
        // The position files of one input change together: all are replaced, or none is.
        std::vector<std::unique_ptr<TextFileWriter>> writers;
        std::vector<std::string> paths;
        for (Output& output : outputs) {
            writers.push_back(std::move(output.writer));
            paths.push_back(output.path);
        }
        file.PlaceTogether(std::move(writers), [&reporter, input = item.path, paths](const Outcome& placed) {
            if (placed) return;
            for (const std::string& path : paths) reporter.outputFailed(input, path, placed.why());
        });
    });
    placing.Finish();
    if (whole) reporter.status("Info: Extraction Complete!");
}

#include "batch/filter/CodonRun.h"

#include <memory>
#include <vector>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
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

void ExtractCodonPositions(const CodonOptions& options, RunReporter& runReporter) {
    // Outputs are synced in groups while the next files are read; what the run says about a file
    // waits behind the outputs of the files before it.
    OrderedOutputs placing;
    OrderedReporter reporter(runReporter, placing);
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.status("Info: Parsing file: " + item.path);
        reporter.log(TimestampText() + ": " + PathWithoutExtension(item.path, false) + "\r\n");
        if (!AcceptInputFile(item.path, reporter)) continue;
        if (ReportIfNoFastaRecord(item.path, reporter)) continue;  // nothing to extract: no output

        std::vector<Output> outputs;
        for (int position = 1; position <= 3; ++position) {
            if (!options.positions[static_cast<std::size_t>(position - 1)]) continue;
            const std::string path = CodonOutputPath(item.path, position);
            outputs.push_back(
                {position, path, std::make_unique<TextFileWriter>(path, TextFileWriter::Target::WholeOrNothing)});
        }
        if (outputs.empty()) continue;

        bool heldResidue = false;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, reporter,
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
        if (end == RecordStreamEnd::Cancelled) return;  // the writers discard their files
        if (!ReportRead(item.path, read, reporter)) continue;
        if (!heldResidue) {  // names alone, or no whole codon: the writers discard, older files stay
            reporter.fileGaveNothing(item.path, NoResidueReason);
            continue;
        }
        // The position files of one input change together: all are replaced, or none is.
        std::vector<std::unique_ptr<TextFileWriter>> writers;
        std::vector<std::string> paths;
        for (Output& output : outputs) {
            writers.push_back(std::move(output.writer));
            paths.push_back(output.path);
        }
        placing.PlaceTogether(std::move(writers), [&runReporter, input = item.path, paths](bool placed) {
            if (placed) return;
            for (const std::string& path : paths) runReporter.outputFailed(input, path);
        });
    }
    placing.Finish();
    reporter.status("Info: Extraction Complete!");
}

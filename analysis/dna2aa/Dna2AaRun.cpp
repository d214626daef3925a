#include "analysis/dna2aa/Dna2AaRun.h"

#include "model/BatchOutputPath.h"
#include "model/FastaProbe.h"
#include "model/FileHelpers.h"
#include "model/OrderedOutputs.h"
#include "model/RecordStream.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"
#include "model/TextFileWriter.h"

#include <memory>

namespace {

enum class FileResult { Written, CannotRead, CannotWrite, Cancelled };

// Translates record by record as the input is read, so memory holds one record however large the
// file, into out (a WholeOrNothing writer, so an input that cannot be read, a write that fails or a
// cancel between records leaves no file).
FileResult translateFile(const std::string& input, TextFileWriter& out, GeneticCodeSelector code,
                         const RunReporter& reporter) {
    std::string protein;
    const RecordStreamEnd end = StreamRecords(input, reporter, [&](const SequenceRecord& record) {
        WriteTranslatedRecord(out, record.name.Text(), record.sequence.Residues(), code, protein);
        return out.Ok();
    });
    if (end == RecordStreamEnd::Unreadable) return FileResult::CannotRead;
    if (end == RecordStreamEnd::Cancelled) return FileResult::Cancelled;
    return out.Ok() ? FileResult::Written : FileResult::CannotWrite;
}

}  // namespace

void TranslateFiles(const Dna2AaOptions& options, RunReporter& reporter) {
    // Outputs are synced and named while the next files are translated; every report about a file
    // goes through the same queue, so the log keeps the order of the files.
    OrderedOutputs outputs;
    bool stopped = false;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) {
            stopped = true;
            break;
        }
        reporter.currentItem(item.index);
        reporter.status("File: " + item.path);
        if (IsIrregularFile(item.path)) {  // after the lines of the files before, as AcceptInputFile words it
            outputs.Then([&reporter, input = item.path] { reporter.fileFailed(input, NotRegularFileReason); });
            continue;
        }
        if (ProbeFasta(item.path) == FastaContent::NoRecord)  // after the lines of the files before
            outputs.Then([&reporter, input = item.path] { reporter.fileFailed(input, NoFastaRecordReason); });
        const std::string output = BatchOutputPath(item.path, ".aa.fasta");
        auto out = std::make_unique<TextFileWriter>(output, TextFileWriter::Target::WholeOrNothing);
        const FileResult result = translateFile(item.path, *out, options.code, reporter);
        if (result == FileResult::Cancelled) {
            stopped = true;
            break;
        }
        if (result == FileResult::CannotRead) {
            outputs.Then([&reporter, input = item.path] { reporter.fileFailed(input, "cannot read"); });
        } else if (result == FileResult::CannotWrite) {
            outputs.Then([&reporter, output] { reporter.fileFailed(output, "cannot write"); });
        } else {
            outputs.Place(std::move(out), [&reporter, output](bool placed) {
                if (!placed) return reporter.fileFailed(output, "cannot write");
                reporter.log(TimestampText() + ": " + output + "\r\n");
                reporter.outputAdded(output);
            });
        }
    }
    outputs.Finish();
    if (!stopped) reporter.status("Info: Translation completed!");
}

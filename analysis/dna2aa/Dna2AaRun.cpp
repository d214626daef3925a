#include "analysis/dna2aa/Dna2AaRun.h"

#include "model/BatchOutputPath.h"
#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"
#include "model/TextFileWriter.h"

namespace {

enum class FileResult { Written, CannotRead, CannotWrite, Cancelled };

// Translates record by record as the input is read, so memory holds one record however large the
// file. The output appears under its name only when whole: an input that cannot be read, a write that
// fails or a cancel between records leaves no file.
FileResult translateFile(const std::string& input, const std::string& output, GeneticCodeSelector code,
                         const RunReporter& reporter) {
    TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
    std::string protein;
    bool first = true;
    bool cancelled = false;
    const bool read = ReadFastaRecords(input, [&](SequenceRecord&& record) {
        if (!first && reporter.cancelled()) {
            cancelled = true;
            return false;
        }
        first = false;
        WriteTranslatedRecord(out, record.name.Text(), record.sequence.Residues(), code, protein);
        return out.Ok();
    });
    if (!read) return FileResult::CannotRead;
    if (cancelled) return FileResult::Cancelled;
    return out.Close() ? FileResult::Written : FileResult::CannotWrite;
}

}  // namespace

void TranslateFiles(const Dna2AaOptions& options, RunReporter& reporter) {
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.status("File: " + item.path);
        const std::string output = BatchOutputPath(item.path, ".aa.fasta");
        switch (translateFile(item.path, output, options.code, reporter)) {
        case FileResult::CannotRead:
            reporter.fileFailed(item.path, "cannot read");
            continue;
        case FileResult::CannotWrite:
            reporter.fileFailed(output, "cannot write");
            continue;
        case FileResult::Cancelled:
            return;
        case FileResult::Written:
            reporter.log(TimestampText() + ": " + output + "\r\n");
            reporter.outputAdded(output);
        }
    }
    reporter.status("Info: Translation completed!");
}

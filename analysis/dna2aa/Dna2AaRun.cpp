#include "analysis/dna2aa/Dna2AaRun.h"

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
#include "model/runs/FilesInParallel.h"
#include "model/runs/NotNucleotideRecords.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSetTransform.h"

#include <memory>

namespace {

enum class FileResult { Written, NoResidue, CannotRead, CannotWrite, Cancelled };

// Translates record by record as the input is read, so memory holds one record however large the
// file, into out (a WholeOrNothing writer, so an input that cannot be read, a write that fails or a
// cancel between records leaves no file). Records that look like protein are gathered in
// notNucleotides; read receives how the reading went. A translation without a residue (records of
// names alone) is no output.
FileResult translateFile(const std::string& input, TextFileWriter& out, GeneticCodeSelector code,
                         const RunReporter& reporter, NotNucleotideRecords& notNucleotides, ReadResult& read) {
    std::string protein;
    bool heldResidue = false;
    const RecordStreamEnd end = StreamRecords(
        input, reporter,
        [&](const SequenceRecord& record) {
            notNucleotides.check(record.name.Text(), record.sequence.Residues());
            WriteTranslatedRecord(out, record.name.Text(), record.sequence.Residues(), code, protein);
            heldResidue = heldResidue || HoldsResidue(protein);
            return out.Ok();
        },
        &read);
    if (end == RecordStreamEnd::Unreadable) return FileResult::CannotRead;
    if (end == RecordStreamEnd::Cancelled) return FileResult::Cancelled;
    if (!out.Ok()) return FileResult::CannotWrite;
    return heldResidue ? FileResult::Written : FileResult::NoResidue;
}

}  // namespace

void TranslateFiles(const Dna2AaOptions& options, RunReporter& reporter) {
    // Files are translated a few at a time; their outputs are synced and named in groups, and every
    // report about a file reaches the window in the order of the files.
    OrderedOutputs outputs;
    const bool whole = WorkFilesInParallel(options.items.size(), reporter, outputs, [&](std::size_t index,
                                                                                        FileHandOver& file) {
        const BatchItem& item = options.items[index];
        file.currentItem(item.index);
        file.status("File: " + item.path);
        if (!AcceptInputFile(item.path, file)) return;
        // Nothing to translate: no output is written or listed.
        if (ProbeFasta(item.path) == FastaContent::NoRecord) return file.fileFailed(item.path, NoFastaRecordReason);
        const std::string output = BatchOutputPath(item.path, ".aa.fasta");
        auto out = std::make_unique<TextFileWriter>(output, TextFileWriter::Target::WholeOrNothing);
        NotNucleotideRecords notNucleotides;
        ReadResult read;
        const FileResult result = translateFile(item.path, *out, options.code, file, notNucleotides, read);
        if (result == FileResult::Cancelled) return file.Stop();
        // A protein file (or an earlier output dropped again) gives X for its codons: counted as a file
        // that did not fully work, with the warning in the log.
        notNucleotides.report(item.path, file);
        // How the reading went: its failure line, or the warnings of a file read short.
        if (!read.Whole() && !ReportRead(item.path, read, file)) return;
        if (result == FileResult::NoResidue) {
            out->Discard();  // an older translation stays
            file.fileGaveNothing(item.path, NoResidueReason);
        } else if (result == FileResult::CannotWrite) {
            file.outputFailed(item.path, output, out->Error());
        } else if (result == FileResult::Written) {
            file.Place(std::move(out), [&reporter, input = item.path, output](const Outcome& placed) {
                if (!placed) return reporter.outputFailed(input, output, placed.why());
                reporter.log(TimestampText() + ": " + output + "\r\n");
                reporter.outputAdded(output);
            });
        }
    });
    outputs.Finish();
    if (whole) reporter.status("Info: Translation completed!");
}

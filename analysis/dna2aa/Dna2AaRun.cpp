#include "analysis/dna2aa/Dna2AaRun.h"

#include "model/files/BatchOutputPath.h"
#include "model/runs/FastaProbe.h"
#include "model/runs/FilesInParallel.h"
#include "model/files/FileHelpers.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "model/files/TextFileWriter.h"

#include <memory>
#include <vector>

namespace {

enum class FileResult { Written, NoResidue, CannotRead, CannotWrite, Cancelled };

// A protein file given by mistake is translated all the same; its first few records are named.
constexpr int kNamedProteinRecords = 10;

// The log's warning for the records of a file that look like protein, "" for none.
std::string ProteinWarning(const std::string& input, const std::vector<std::string>& named, int count) {
    std::string text;
    for (const std::string& name : named)
        text += TimestampText() + ": Warning: most letters of " + name + " in " + input +
                " are not nucleotides (A, C, G, T, U, N)\r\n";
    if (count > static_cast<int>(named.size()))
        text += "    ... and " + std::to_string(count - static_cast<int>(named.size())) + " more records like it\r\n";
    return text;
}

// Translates record by record as the input is read, so memory holds one record however large the
// file, into out (a WholeOrNothing writer, so an input that cannot be read, a write that fails or a
// cancel between records leaves no file). Records that look like protein are counted, the first few
// named; read receives how the reading went. A translation without a residue (records of names alone)
// is no output.
FileResult translateFile(const std::string& input, TextFileWriter& out, GeneticCodeSelector code,
                         const RunReporter& reporter, std::vector<std::string>& proteinNames, int& proteinRecords,
                         ReadResult& read) {
    std::string protein;
    bool heldResidue = false;
    const RecordStreamEnd end = StreamRecords(
        input, reporter,
        [&](const SequenceRecord& record) {
            if (MostlyNotNucleotides(record.sequence.Residues()) && ++proteinRecords <= kNamedProteinRecords)
                proteinNames.push_back(record.name.Text());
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
        std::vector<std::string> proteinNames;
        int proteinRecords = 0;
        ReadResult read;
        const FileResult result =
            translateFile(item.path, *out, options.code, file, proteinNames, proteinRecords, read);
        if (result == FileResult::Cancelled) return file.Stop();
        if (proteinRecords > 0) file.log(ProteinWarning(item.path, proteinNames, proteinRecords));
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

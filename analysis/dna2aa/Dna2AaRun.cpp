#include "analysis/dna2aa/Dna2AaRun.h"

#include "model/files/BatchOutputPath.h"
#include "model/runs/FastaProbe.h"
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
        if (const char* refusal = InputRefusal(item.path)) {  // after the lines of the files before
            outputs.Then([&reporter, input = item.path, refusal] { reporter.fileFailed(input, refusal); });
            continue;
        }
        if (ProbeFasta(item.path) == FastaContent::NoRecord) {  // after the lines of the files before
            // Nothing to translate: no output is written or listed.
            outputs.Then([&reporter, input = item.path] { reporter.fileFailed(input, NoFastaRecordReason); });
            continue;
        }
        const std::string output = BatchOutputPath(item.path, ".aa.fasta");
        auto out = std::make_unique<TextFileWriter>(output, TextFileWriter::Target::WholeOrNothing);
        std::vector<std::string> proteinNames;
        int proteinRecords = 0;
        ReadResult read;
        const FileResult result =
            translateFile(item.path, *out, options.code, reporter, proteinNames, proteinRecords, read);
        if (result == FileResult::Cancelled) {
            stopped = true;
            break;
        }
        if (proteinRecords > 0)
            outputs.Then([&reporter, warning = ProteinWarning(item.path, proteinNames, proteinRecords)] {
                reporter.log(warning);
            });
        // How the reading went: its failure line, or the warnings of a file read short.
        if (!read.Whole()) outputs.Then([&reporter, input = item.path, read] { ReportRead(input, read, reporter); });
        if (result == FileResult::NoResidue) {
            out->Discard();  // an older translation stays
            outputs.Then([&reporter, input = item.path] { reporter.fileGaveNothing(input, NoResidueReason); });
        } else if (result == FileResult::CannotWrite) {
            outputs.Then([&reporter, input = item.path, output] { reporter.outputFailed(input, output); });
        } else if (result == FileResult::Written) {
            outputs.Place(std::move(out), [&reporter, input = item.path, output](bool placed) {
                if (!placed) return reporter.outputFailed(input, output);
                reporter.log(TimestampText() + ": " + output + "\r\n");
                reporter.outputAdded(output);
            });
        }
    }
    outputs.Finish();
    if (!stopped) reporter.status("Info: Translation completed!");
}

#include "analysis/getorf/GetOrfRun.h"

#include <cstdint>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/runs/FilesInParallel.h"
#include "model/runs/NotNucleotideRecords.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"

void FindOrfsInFiles(const GetOrfOptions& options, RunReporter& reporter) {
    // Files are searched a few at a time; their outputs are synced in groups, and what the run says
    // about a file reaches the window in the order of the files.
    OrderedOutputs outputs;
    const bool whole = WorkFilesInParallel(options.items.size(), reporter, outputs, [&](std::size_t index,
                                                                                        FileHandOver& file) {
        const BatchItem& item = options.items[index];
        file.currentItem(item.index);
        const std::string output = BatchOutputPath(item.path, ".orf.fasta");
        file.status("Info: file = " + item.path);
        if (!AcceptInputFile(item.path, file)) return;
        // The file is searched as it is read, never held whole; its records are counted first for the
        // progress, which shows record i of the file's count.
        const std::optional<std::size_t> count = CountFastaRecords(item.path, [&file] { return file.cancelled(); });
        if (!count) {
            if (file.cancelled()) return file.Stop();
            return file.fileFailed(item.path, "cannot read");
        }
        // Nothing to search: no output.
        if (*count == 0) return file.fileFailed(item.path, NoFastaRecordReason);
        OrfFileWriter out(output, options.code, options.minLength, static_cast<int>(options.kind));
        NotNucleotideRecords notNucleotides;
        std::int64_t searched = 0;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, file,
            [&](const SequenceRecord& record) {
                notNucleotides.check(record.name.Text(), record.sequence.Residues());
                out.Add(record);
                file.progress(++searched, static_cast<std::int64_t>(*count));
                return true;
            },
            &read);
        if (end == RecordStreamEnd::Cancelled) return file.Stop();
        if (!ReportRead(item.path, read, file)) return out.Discard();
        // The frames of a protein (or of an earlier output dropped again) are no gene's: its "ORFs"
        // are written as found, and the file counts as one that did not fully work.
        notNucleotides.report(item.path, file);
        if (!out.HeldResidue()) {  // no ORF in any record: an older output stays
            out.Discard();
            return file.fileGaveNothing(item.path, "found no ORF in");
        }
        file.Place(out.Release(), [&reporter, input = item.path, output](const Outcome& placed) {
            if (!placed) return reporter.outputFailed(input, output, placed.why());
            // The log names the input: the output is listed below the inputs anyway.
            reporter.log(TimestampText() + ": " + input + "\r\n");
            reporter.outputAdded(output);
        });
    });
    outputs.Finish();
    if (whole) reporter.status("Info: ORF prediction completed!");
}

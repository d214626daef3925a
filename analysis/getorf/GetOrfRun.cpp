#include "analysis/getorf/GetOrfRun.h"

#include <cstdint>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/RecordStream.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"

void FindOrfsInFiles(const GetOrfOptions& options, RunReporter& runReporter) {
    // Outputs are synced in groups while the next files are searched; what the run says about a file
    // waits behind the outputs of the files before it.
    OrderedOutputs outputs;
    OrderedReporter reporter(runReporter, outputs);
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        const std::string output = BatchOutputPath(item.path, ".orf.fasta");
        reporter.status("Info: file = " + item.path);
        if (!AcceptInputFile(item.path, reporter)) continue;
        // The file is searched as it is read, never held whole; its records are counted first for the
        // progress, which shows record i of the file's count.
        const std::optional<std::size_t> count =
            CountFastaRecords(item.path, [&reporter] { return reporter.cancelled(); });
        if (!count) {
            if (reporter.cancelled()) return;
            reporter.fileFailed(item.path, "cannot read");
            continue;
        }
        if (*count == 0) {  // nothing to search: no output
            reporter.fileFailed(item.path, NoFastaRecordReason);
            continue;
        }
        OrfFileWriter out(output, options.code, options.minLength, static_cast<int>(options.kind));
        std::int64_t searched = 0;
        ReadResult read;
        const RecordStreamEnd end = StreamRecords(
            item.path, reporter,
            [&](const SequenceRecord& record) {
                out.Add(record);
                reporter.progress(++searched, static_cast<std::int64_t>(*count));
                return true;
            },
            &read);
        if (end == RecordStreamEnd::Cancelled) return;
        if (!ReportRead(item.path, read, reporter)) {
            out.Discard();
            continue;
        }
        if (!out.HeldResidue()) {  // no ORF in any record: an older output stays
            out.Discard();
            reporter.fileGaveNothing(item.path, "found no ORF in");
            continue;
        }
        outputs.Place(out.Release(), [&runReporter, input = item.path, output](bool placed) {
            if (!placed) return runReporter.outputFailed(input, output);
            // The log names the input: the output is listed below the inputs anyway.
            runReporter.log(TimestampText() + ": " + input + "\r\n");
            runReporter.outputAdded(output);
        });
    }
    outputs.Finish();
    reporter.status("Info: ORF prediction completed!");
}

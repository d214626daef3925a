#include "analysis/getorf/GetOrfRun.h"

#include <cstdint>

#include "model/BatchOutputPath.h"
#include "model/FastaProbe.h"
#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"

void FindOrfsInFiles(const GetOrfOptions& options, RunReporter& reporter) {
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        const std::string output = BatchOutputPath(item.path, ".orf.fasta");
        reporter.status("Info: file = " + item.path);
        ReportIfNoFastaRecord(item.path, reporter);
        SequenceSet set;
        if (!set.LoadFasta(item.path)) {
            reporter.fileFailed(item.path, "cannot read");
            continue;
        }
        std::string noReference;
        const auto count = static_cast<std::int64_t>(set.Count());
        std::int64_t searched = 0;
        const auto recordDone = [&](const std::string&) { reporter.progress(++searched, count); };
        if (!SaveOrfs(set, output, options.code, options.minLength, noReference, static_cast<int>(options.kind),
                      recordDone, reporter.cancelToken())) {
            if (reporter.cancelled()) return;
            reporter.fileFailed(output, "cannot write");
            continue;
        }
        // The log names the input: the output is listed below the inputs anyway.
        reporter.log(TimestampText() + ": " + item.path + "\r\n");
        reporter.outputAdded(output);
    }
    reporter.status("Info: ORF prediction completed!");
}

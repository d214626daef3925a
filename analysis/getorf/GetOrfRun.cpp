#include "analysis/getorf/GetOrfRun.h"

#include "batch/BatchOutputPath.h"
#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"

void FindOrfsInFiles(const GetOrfOptions& options, RunReporter& reporter) {
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        const std::string output = BatchOutputPath(item.path, ".orf.fasta");
        reporter.status("Info: file = " + item.path);
        SequenceSet set;
        if (!set.LoadFasta(item.path)) {
            reporter.log(TimestampText() + ": Error: cannot read " + item.path + "\r\n");
            continue;
        }
        std::string noReference;
        if (!SaveOrfs(set, output, options.code, options.minLength, noReference, static_cast<int>(options.kind),
                      options.progress, reporter.cancelToken())) {
            if (reporter.cancelled()) return;
            reporter.log(TimestampText() + ": Error: cannot write " + output + "\r\n");
            continue;
        }
        // The log names the input: the output is listed below the inputs anyway.
        reporter.log(TimestampText() + ": " + item.path + "\r\n");
        reporter.outputAdded(output);
    }
    reporter.status("Info: ORF prediction completed!");
}

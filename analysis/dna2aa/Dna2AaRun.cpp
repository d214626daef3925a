#include "analysis/dna2aa/Dna2AaRun.h"

#include "batch/BatchOutputPath.h"
#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"

void TranslateFiles(const Dna2AaOptions& options, RunReporter& reporter) {
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.status("File: " + item.path);
        const std::string output = BatchOutputPath(item.path, ".aa.fasta");
        SequenceSet set;
        if (!set.LoadFasta(item.path)) {
            reporter.log(TimestampText() + ": Error: cannot read " + item.path + "\r\n");
            continue;
        }
        if (!SaveTranslation(set, output, options.code, 0)) {
            reporter.log(TimestampText() + ": Error: cannot write " + output + "\r\n");
            continue;
        }
        reporter.log(TimestampText() + ": " + output + "\r\n");
        reporter.outputAdded(output);
    }
    reporter.status("Info: Translation completed!");
}

#include "batch/align/IdentityRun.h"

#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"

void EstimateAlignmentIdentity(const BatchItems& items, RunReporter& reporter) {
    for (const BatchItem& item : items) {
        if (reporter.cancelled()) return;
        if (!AcceptInputFile(item.path, reporter)) continue;
        SequenceSet set;
        if (!ReportRead(item.path, set.LoadFasta(item.path, {}, reporter.cancelToken()), reporter)) {
            if (reporter.cancelled()) return;
            set.ClearRecords();  // a part read (or a file that changed meanwhile) scores nothing: NA
        } else if (set.Count() == 0) {
            reporter.fileFailed(item.path, NoFastaRecordReason);
        }
        const auto range = PairScoreRange(set, reporter.cancelToken());
        if (reporter.cancelled()) return;
        auto score = [&](float value) { return range ? FormatSingle(value) : std::string("NA"); };
        reporter.log(PathWithoutExtension(item.path, false) + "\t" + score(range ? range->smallest : 0) + "\t" +
                     score(range ? range->largest : 0) + "\t" + score(range ? range->mean : 0) + "\t\r\n");
        // Records of names alone have no identity: the line says NA, and the file gave nothing.
        if (set.Count() > 0 && !AnyRecordHoldsResidue(set)) reporter.fileGaveNothing(item.path, NoResidueReason);
    }
    reporter.status("Info: Alignment identity estimate completed!");
}

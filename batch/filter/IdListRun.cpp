/*
 * Runs each ticked file through one reused FastaStreamScanner, which writes either the records
 * named in the list or all the others to an output beside the input. The names are split once
 * before the loop. ScanReports gathers the scanner's messages and is flushed after each file.
 * Cancellation is checked before each file and after each scan, and a cancelled run returns
 * without the completion status.
 */
#include "batch/filter/IdListRun.h"

#include "batch/filter/FilterLists.h"
#include "batch/filter/ScanReports.h"
#include "model/files/BatchOutputPath.h"
#include "model/runs/FastaProbe.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/sequences/ResidueLetters.h"
#include "model/files/FileHelpers.h"

std::string IdListOutputPath(const std::string& input, bool remove) {
    return BatchOutputPath(input, remove ? ".removed.fasta" : ".extract.fasta");
}

void ExtractOrRemoveByIds(const IdListOptions& options, RunReporter& reporter) {
    // Split once here, so each file is matched against the same name list.
    const std::vector<std::string> names = ListLines(options.idList);
    const int scanOptions = options.reverseComplement ? FastaStreamScanner::kReverseComplement : 0;
    ScanReports reports(reporter);
    FastaStreamScanner scanner;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        reporter.log(TimestampText() + ": " + FileNameOfPath(item.path) + "\r\n");
        reporter.status("Info: " + item.path);
        if (!AcceptInputFile(item.path, reporter)) continue;
        // A file without any FASTA record is reported by the call itself and skipped.
        if (ReportIfNoFastaRecord(item.path, reporter, FastaRule::Scanner)) continue;  // nothing to scan
        if (!scanner.Open(item.path)) {
            reporter.fileFailed(item.path, "cannot read");
            continue;
        }
        const std::string output = IdListOutputPath(item.path, options.remove);
        const ScanOutcome outcome = options.remove ? scanner.RemoveIds(names, scanOptions, output, reports)
                                                   : scanner.ExtractIds(names, scanOptions, output, reports);
        // The scanner is released before reporting, so it is free to open the next file.
        scanner.Release();
        reports.flush();
        if (outcome == ScanOutcome::Cancelled) return;
        if (outcome == ScanOutcome::NothingToWrite) {
            // Only a result equal to false, meaning the file holds names but no residues, picks
            // NoResidueReason; any other result gives the reason that fits the mode.
            const bool namesAlone = FastaFileHoldsResidue(item.path, reporter.cancelToken()) == false;
            reporter.fileGaveNothing(item.path, namesAlone       ? NoResidueReason
                                                : options.remove ? "every record is removed from"
                                                                 : "no listed name is in");
            continue;
        }
        // A false result means the outcome was already reported as a failure, so no output is
        // listed.
        if (!ReportScanOutcome(outcome, scanner, item.path, output, reporter)) continue;
        reporter.outputAdded(output);
    }
    // This status is reached only when no cancellation returned early.
    reporter.status("Info:    Extraction & Filtration Completed!");
}

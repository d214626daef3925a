/*
 * Converts each accepted input file to each requested PRANK format, with formats in the outer loop
 * so every file gets one format before the next format starts. Each conversion writes a
 * timestamped log line, runs PRANK with the work folder and the reporter's cancel token, and then
 * either lists the output or records a failure in the tally.
 */
#include "batch/align/FormatRun.h"

#include "model/runs/FastaProbe.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/NexusRows.h"

void ConvertAlignmentFormats(const FormatRunOptions& options, RunReporter& reporter) {
    std::vector<std::string> paths;
    for (const std::string& path : options.paths)
        if (AcceptInputFile(path, reporter)) paths.push_back(path);
    for (PrankFormat format : options.formats) {
        const std::string word = PrankFormatWord(format);
        for (const std::string& path : paths) {
            if (reporter.cancelled()) return;
            const std::string name = FileNameOfPath(path);
            reporter.log(TimestampText() + "::[" + word + "]::" + name + "\r\n");
            // The FASTA-record check runs only during the first format's pass, so a file without
            // records is reported once, not once per format.
            if (format == options.formats.front()) ReportIfNoFastaRecord(path, reporter);  // once per file
            AlignerRunOptions run;
            run.workFolder = options.workFolder;
            run.cancel = reporter.cancelToken();
            // PRANK quotes NEXUS taxon names; the output gets them without, on its way into place.
            if (format == PrankFormat::Nexus) run.rewriteOutput = RemoveNexusQuotes;
            const AlignerResult result = RunPrankConvert(path, PrankConvertBase(path, format), format, run);
            // A cancelled conversion ends the whole run, without the completion status.
            if (result.status == AlignerStatus::Cancelled) return;
            reporter.status("Info: [" + word + "] " + path);
            if (!result.ok()) {
                reporter.log(TimestampText() + "::[" + word + "]::" + name + "    Failed! " + result.reason + "\r\n");
                reporter.tally(path, FileEnd::Failed);
                // A failed conversion lists no output.
                continue;
            }
            reporter.outputAdded(PrankConvertOutput(path, format));
        }
    }
    reporter.status("Info:    Format conversion completed!");
}

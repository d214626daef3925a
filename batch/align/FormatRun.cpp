#include "batch/align/FormatRun.h"

#include <algorithm>

#include "model/FastaProbe.h"
#include "model/FileHelpers.h"
#include "model/TextFileWriter.h"

namespace {
// PRANK quotes NEXUS taxon names; the names are written back without them.
void RemoveSingleQuotes(const std::string& path) {
    std::string text = ReadTextFile(path);
    if (text.find('\'') == std::string::npos) return;
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.Write(text);
    out.Close();
}
}  // namespace

void ConvertAlignmentFormats(const FormatRunOptions& options, RunReporter& reporter) {
    for (PrankFormat format : options.formats) {
        const std::string word = PrankFormatWord(format);
        for (const std::string& path : options.paths) {
            if (reporter.cancelled()) return;
            const std::string name = FileNameOfPath(path);
            reporter.log(TimestampText() + "::[" + word + "]::" + name + "\r\n");
            if (format == options.formats.front()) ReportIfNoFastaRecord(path, reporter);  // once per file
            AlignerRunOptions run;
            run.workFolder = options.workFolder;
            run.cancel = reporter.cancelToken();
            const AlignerResult result = RunPrankConvert(path, PrankConvertBase(path, format), format, run);
            if (result.status == AlignerStatus::Cancelled) return;
            reporter.status("Info: [" + word + "] " + path);
            if (!result.ok()) {
                reporter.log(TimestampText() + "::[" + word + "]::" + name + "    Failed! " + result.reason + "\r\n");
                continue;
            }
            if (format == PrankFormat::Nexus) RemoveSingleQuotes(result.output);
            reporter.outputAdded(PrankConvertOutput(path, format));
        }
    }
    reporter.status("Info:    Format conversion completed!");
}

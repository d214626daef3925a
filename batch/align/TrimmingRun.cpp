/*
 * Trims a batch of FASTA files in codon or site mode and writes each result beside its input under
 * a mode-specific suffix. The parameters, the parsed repeat count, the random generator and the
 * SequenceSet are each set up once and reused for every file. For each file, the input and output
 * checks come first, then the load, a timestamped log line, and either a trim or a reason for not
 * trimming. The file then ends as a listed output, an output failure or a failed tally.
 */
#include "batch/align/TrimmingRun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batch/align/AlignmentTrimming.h"
#include "model/basics/NumberText.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"

namespace {

// R from the box's text: a whole number, fractions cut off. Nothing when the text is not a number,
// so the run can say so instead of quietly running with 0 repeats.
std::optional<long long> RepeatsFromText(const std::string& text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // Clamping to half the largest long long keeps the conversion in range; for example, 1e30
    // becomes that bound.
    constexpr double most = static_cast<double>(std::numeric_limits<long long>::max() / 2);
    // Truncation runs toward zero: "2.9" gives 2 and "-1.5" gives -1.
    return static_cast<long long>(std::trunc(std::clamp(*value, -most, most)));
}

TrimmingResult NotTrimmed(std::string text) {
    // Only the text is set; every other field keeps its default.
    TrimmingResult result;
    result.text = std::move(text);
    return result;
}

}  // namespace

std::string TrimmingOutputPath(const std::string& inputPath, TrimmingMode mode) {
    return BatchOutputPath(inputPath, mode == TrimmingMode::Codon ? ".trimC.fasta" : ".trimD.fasta");
}

void TrimAlignments(const TrimmingRunOptions& options, RunReporter& reporter) {
    reporter.status("Info: Alignment trimming start!");
    const std::optional<long long> repeats = RepeatsFromText(options.repeatsText);
    // Codon mode starts from default parameters and site mode from its own defaults; the fields
    // set below override both.
    TrimmingParameters parameters = options.mode == TrimmingMode::Codon ? TrimmingParameters{} : SiteTrimmingDefaults();
    parameters.windowLength = options.windowLength;
    parameters.gapWindowLength = options.gapWindowLength;
    parameters.format = options.format;
    parameters.keepBoth = options.keepBoth;
    parameters.floor = TrimmingFloor;
    // The 0 used for an unparsable count never reaches an engine, because the selection below
    // reports the parse failure first.
    parameters.repeats = repeats.value_or(0);

    // One generator for the whole run, seeded once: every replicate of every file draws afresh.
    TrimmingRandom random = options.seed ? TrimmingRandom(*options.seed) : FreshTrimmingRandom();
    // The reporter is asked anew on each call, so a cancel made during a file is seen inside the
    // engine.
    const TrimmingCancelCheck cancelled = [&reporter] { return reporter.cancelled(); };

    reporter.log(TrimmingLogHeader);
    SequenceSet set;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        if (!AcceptInputFile(item.path, reporter)) continue;
        const std::string output = TrimmingOutputPath(item.path, options.mode);
        if (!AcceptOutputFile(item.path, output, reporter)) continue;
        const ReadResult loaded = set.LoadFasta(item.path, {}, reporter.cancelToken());
        if (reporter.cancelled()) return;
        // A file that loaded but that ReportRead rejects is skipped without a log line. A load
        // that failed is not skipped here; it gets a not-trimmed reason below.
        if (loaded && !ReportRead(item.path, loaded, reporter)) continue;  // the warnings of a file read short
        if (loaded && set.Count() == 0) reporter.fileFailed(item.path, NoFastaRecordReason);
        // When set, options.timestamp replaces the clock text.
        reporter.log((options.timestamp ? options.timestamp() : TimestampText()) + ": " + FileNameOfPath(item.path) +
                     "    ");
        // A read failure takes precedence over a bad repeat count; only after both checks does the
        // mode choose the engine.
        const TrimmingResult result =
            !loaded    ? NotTrimmed(loaded.fault == ReadResult::Fault::Changed ? "The file changed while it was read"
                                                                               : "Cannot read the file")
            : !repeats ? NotTrimmed("No cutoff: No. of repeats is not a number")
            : options.mode == TrimmingMode::Codon ? TrimCodonAlignment(set, output, parameters, random, cancelled)
                                                  : TrimSiteAlignment(set, output, parameters, random, cancelled);
        reporter.log(result.text + "\r\n");
        // Anything neither written nor failed on write, including refusals, cancels and
        // not-trimmed reasons, is tallied as failed.
        if (result.written())
            reporter.outputAdded(output);
        else if (result.outcome == TrimmingOutcome::WriteFailed)
            reporter.outputFailed(item.path, output, result.writeFailure);  // the reason, below "; Failed!"
        else
            reporter.tally(item.path, FileEnd::Failed);  // "Not codon alignment" and the like
    }
}

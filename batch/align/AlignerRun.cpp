#include "batch/align/AlignerRun.h"

#include <filesystem>
#include <functional>
#include <unordered_set>

#include "model/runs/FastaProbe.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/OrderedOutputs.h"

namespace {
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

AlignerResult RunOne(const AlignFilesOptions& options, const std::string& input, const std::string& base,
                     const AlignerRunOptions& runOptions) {
    switch (options.aligner) {
        case Aligner::Muscle:
            return RunMuscle(input, base + ".fasta", runOptions);
        case Aligner::Mafft:
            return RunMafft(input, base + ".fasta", runOptions);
        case Aligner::Prank:
            return RunPrank(input, base, options.prankMode, runOptions);
    }
    return {};
}
}  // namespace

void AlignFiles(const AlignFilesOptions& options, RunReporter& reporter) {
    const bool prank = options.aligner == Aligner::Prank;
    // While a program runs, the previous file's output is checked, synced and named on other threads;
    // every report goes through the same queue, so the log reads as if one file followed the other.
    OrderedOutputs outputs;
    std::unordered_set<std::string> handed;  // outputs of this run that may not be in place yet
    const auto report = [&outputs](std::function<void()> what) { outputs.Then(std::move(what)); };
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        const std::string& input = item.path;
        const std::string name = FileNameOfPath(input);
        const std::string base = AlignRunBase(input, options.aligner);
        report([&reporter, index = item.index, input] {
            reporter.currentItem(index);
            reporter.status("Info: Alignning " + input);
        });
        if (IsIrregularFile(input)) {  // after the lines of the files before, as AcceptInputFile words it
            report([&reporter, input] { reporter.fileFailed(input, NotRegularFileReason); });
            continue;
        }

        const std::string output = prank ? base + ".best.fasta" : base + ".fasta";
        if (handed.contains(output)) outputs.Finish();  // two inputs of one name: the first must be done
        if (RefusesOutputPath(output)) {  // a FIFO or a device under the name is no aligned file
            report([&reporter, input, output] { reporter.outputFailed(input, output); });
            continue;
        }
        if (Exists(base + ".fasta") || Exists(base + ".best.fas") || (prank && Exists(base + ".best.fasta"))) {
            report([&reporter, name] { reporter.log(TimestampText() + ": " + name + "    Aligned before!\r\n"); });
            continue;
        }
        // The aligner is run all the same and says why it fails; the line waits for the files before.
        if (ProbeFasta(input) == FastaContent::NoRecord)
            report([&reporter, input] { reporter.fileFailed(input, NoFastaRecordReason); });

        const auto finished = [&reporter, input, name, prank, listed = output](const AlignerResult& result) {
            if (!result.ok()) {
                reporter.log(TimestampText() + ": " + name + "    Failed!\r\n");
                if (!result.reason.empty()) reporter.log("    " + result.reason + "\r\n");
                reporter.tally(input, FileEnd::Failed);
                return;
            }
            if (prank) {
                std::error_code error;
                std::filesystem::rename(result.output, listed, error);
                if (error) {
                    reporter.log(TimestampText() + ": " + name + "    Failed!\r\n");
                    reporter.tally(input, FileEnd::Failed);
                    return;
                }
            }
            reporter.log(TimestampText() + ": " + name + "    Aligned!\r\n");
            reporter.outputAdded(listed);
        };
        AlignerRunOptions runOptions;
        runOptions.workFolder = options.workFolder;
        runOptions.cancel = reporter.cancelToken();  // closing the window kills the aligner
        runOptions.onOutput = [&](std::string_view chunk) {
            report([&reporter, text = std::string(chunk) + "\r\n"] { reporter.log(text); });
        };
        runOptions.outputs = &outputs;
        runOptions.finished = finished;
        const AlignerResult result = RunOne(options, input, base, runOptions);
        if (result.status == AlignerStatus::Cancelled) return;
        if (result.status == AlignerStatus::Handed)
            handed.insert(output);
        else
            report([finished, result] { finished(result); });
    }
    outputs.Finish();
    reporter.log(TimestampText() + ": All Finished!\r\n");
    reporter.status("Info: Alignment completed!");
}

#include "batch/align/AlignerRun.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_set>

#include "model/files/FileHelpers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
#include "model/runs/OrderedOutputs.h"
#include "model/sequences/ResidueLetters.h"

namespace {
bool AlignedBefore(const std::string& input, Aligner aligner) {
    std::error_code error;
    for (const std::string& output : AlignedBeforeOutputs(input, aligner))
        if (std::filesystem::exists(output, error)) return true;
    return false;
}

// MUSCLE and MAFFT write the listed output; PRANK writes its own name, which the run then renames.
AlignerResult RunOne(const AlignFilesOptions& options, const std::string& input, const AlignerRunOptions& runOptions) {
    switch (options.aligner) {
        case Aligner::Muscle:
            return RunMuscle(input, AlignRunOutput(input, Aligner::Muscle), runOptions);
        case Aligner::Mafft:
            return RunMafft(input, AlignRunOutput(input, Aligner::Mafft), runOptions);
        case Aligner::Prank:
            return RunPrank(input, AlignRunBase(input, Aligner::Prank), options.prankMode, runOptions);
    }
    return {};
}
}  // namespace

void AlignFiles(const AlignFilesOptions& options, RunReporter& reporter) {
    const bool prank = options.aligner == Aligner::Prank;
    // One folder for every run of the batch (each run's files have names of their own in it); it goes
    // after the outputs below, which may still copy from it.
    const auto folder = std::make_shared<ScratchFolder>(options.workFolder, "aligner-run");
    // While a program runs, the previous file's output is checked, synced and named on other threads;
    // every report goes through the same queue, so the log reads as if one file followed the other.
    OrderedOutputs outputs;
    std::unordered_set<std::string> handed;  // outputs of this run that may not be in place yet
    const auto report = [&outputs](std::function<void()> what) { outputs.Then(std::move(what)); };
    OrderedReporter ordered(reporter, outputs);  // its lines, too, come after those of the files before
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        const std::string& input = item.path;
        const std::string name = FileNameOfPath(input);
        report([&reporter, index = item.index, input] {
            reporter.currentItem(index);
            reporter.status("Info: Alignning " + input);
        });
        if (!AcceptInputFile(input, ordered)) continue;

        const std::string output = AlignRunOutput(input, options.aligner);
        if (handed.contains(output)) outputs.Finish();            // two inputs of one name: the first must be done
        if (!AcceptOutputFile(input, output, ordered)) continue;  // a FIFO or a device is no aligned file
        if (AlignedBefore(input, options.aligner)) {
            report([&reporter, name] { reporter.log(TimestampText() + ": " + name + "    Aligned before!\r\n"); });
            continue;
        }
        // The aligner is run all the same and says why it fails; the line waits for the files before.
        if (ProbeFasta(input) == FastaContent::NoRecord) {
            report([&reporter, input] { reporter.fileFailed(input, NoFastaRecordReason); });
        } else if (FastaFileHoldsResidue(input, reporter.cancelToken()) == false) {
            // Names alone: an alignment of them would hold no residue, so no aligner is run.
            report([&reporter, input] { reporter.fileGaveNothing(input, NoResidueReason); });
            continue;
        }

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
        runOptions.batchFolder = folder;             // a folder that could not be made: each run tries its own
        runOptions.cancel = reporter.cancelToken();  // closing the window kills the aligner
        runOptions.onOutput = [&](std::string_view chunk) {
            report([&reporter, text = std::string(chunk) + "\r\n"] { reporter.log(text); });
        };
        runOptions.outputs = &outputs;
        runOptions.finished = finished;
        const AlignerResult result = RunOne(options, input, runOptions);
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

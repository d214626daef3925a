#include "batch/align/AlignerRun.h"

#include <filesystem>

#include "model/FastaProbe.h"
#include "model/FileHelpers.h"

namespace {
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

AlignerResult RunOne(const AlignFilesOptions& options, const std::string& input, const std::string& base,
                     const AlignerRunOptions& runOptions) {
    switch (options.aligner) {
        case Aligner::Muscle: return RunMuscle(input, base + ".fasta", runOptions);
        case Aligner::Mafft: return RunMafft(input, base + ".fasta", runOptions);
        case Aligner::Prank: return RunPrank(input, base, options.prankMode, runOptions);
    }
    return {};
}
}  // namespace

std::optional<std::string> MissingAlignerStatus(Aligner aligner) {
    const std::string program = AlignerProgram(aligner);
    if (Exists(program)) return std::nullopt;
    const char* name = aligner == Aligner::Muscle ? "Muscle" : aligner == Aligner::Mafft ? "Mafft" : "Prank";
    return std::string("Error: There is no ") + name + " aligner available in folder " + program;
}

void AlignFiles(const AlignFilesOptions& options, RunReporter& reporter) {
    const bool prank = options.aligner == Aligner::Prank;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return;
        reporter.currentItem(item.index);
        const std::string& input = item.path;
        const std::string name = FileNameOfPath(input);
        const std::string base = AlignRunBase(input, options.aligner);
        reporter.status("Info: Alignning " + input);

        if (Exists(base + ".fasta") || Exists(base + ".best.fas") || (prank && Exists(base + ".best.fasta"))) {
            reporter.log(TimestampText() + ": " + name + "    Aligned before!\r\n");
            continue;
        }
        ReportIfNoFastaRecord(input, reporter);  // the aligner is run all the same and says why it fails

        AlignerRunOptions runOptions;
        runOptions.workFolder = options.workFolder;
        runOptions.cancel = reporter.cancelToken();  // closing the window kills the aligner
        runOptions.onOutput = [&](std::string_view chunk) { reporter.log(std::string(chunk) + "\r\n"); };
        const AlignerResult result = RunOne(options, input, base, runOptions);
        if (result.status == AlignerStatus::Cancelled) return;
        if (!result.ok()) {
            reporter.log(TimestampText() + ": " + name + "    Failed!\r\n");
            if (!result.reason.empty()) reporter.log("    " + result.reason + "\r\n");
            continue;
        }
        std::string listed = result.output;
        if (prank) {
            listed = base + ".best.fasta";
            std::error_code error;
            std::filesystem::rename(result.output, listed, error);
            if (error) {
                reporter.log(TimestampText() + ": " + name + "    Failed!\r\n");
                continue;
            }
        }
        reporter.log(TimestampText() + ": " + name + "    Aligned!\r\n");
        reporter.outputAdded(listed);
    }
    reporter.log(TimestampText() + ": All Finished!\r\n");
    reporter.status("Info: Alignment completed!");
}

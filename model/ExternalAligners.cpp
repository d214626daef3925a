/*
 * Builds command lines for the three aligner programs and runs them, turning each run into an
 * AlignerResult that is Ok, Failed or Cancelled. The public Run functions make the input and
 * output paths absolute, pick the argument list and the file the run should produce, and pass both
 * to RunAligner. RunAligner checks that the program can be executed, deletes any old output, runs
 * the program in a scratch folder and accepts the run only by exit status plus a non-empty output
 * file. Output names are the input path with its extension replaced by a tool or format word, so
 * AlignRunOutput and PrankConvertOutput give the same names the runs write.
 */
#include "model/ExternalAligners.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/FileHelpers.h"
#include "model/ProcessRunner.h"
#include "model/ProgramFolder.h"
#include "model/ScratchFolder.h"

namespace {

// The upper-case name used only in failure reasons; a value outside the switch gives "".
std::string DisplayName(Aligner aligner) {
    switch (aligner) {
    case Aligner::Muscle: return "MUSCLE";
    case Aligner::Mafft: return "MAFFT";
    case Aligner::Prank: return "PRANK";
    }
    return {};
}

// The mode flag for the Prank aligner; for example, PrankMode::Codon becomes "-codon".
std::string PrankModeArgument(PrankMode mode) {
    switch (mode) {
    case PrankMode::Dna: return "-DNA";
    case PrankMode::Protein: return "-protein";
    case PrankMode::Codon: return "-codon";
    }
    return {};
}

// Only Nexus gets ".nex" and every other format, Paml included, gets ".phy". RunPrankConvert
// expects this suffix after the output base.
std::string PrankFormatExtension(PrankFormat format) { return format == PrankFormat::Nexus ? ".nex" : ".phy"; }

// The programs run in another folder, so every file name they get must not depend on the current one.
std::string Absolute(const std::string& path) {
    // Empty and already absolute paths pass through unchanged. If std::filesystem::absolute fails,
    // the path is returned as given instead of failing the run. For example, "in/a.fa" with
    // current folder "/home/u" becomes "/home/u/in/a.fa".
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// stat follows links. A missing file, a folder or a zero-length file all count as no output.
bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Only the program and its arguments are set here; the working folder and any output file are
// filled in later.
ProcessRequest Request(Aligner aligner, std::vector<std::string> arguments) {
    ProcessRequest request;
    request.program = AlignerProgram(aligner);
    request.arguments = std::move(arguments);
    return request;
}

// Takes the result by value, so the output path already stored in it is kept in the failure.
AlignerResult Failure(AlignerResult result, std::string reason) {
    result.status = AlignerStatus::Failed;
    result.reason = std::move(reason);
    return result;
}

// Runs one aligner and judges it by `expectedOutput`: it counts only when the program ended with
// status 0 and left a non-empty file there (PRANK exits 0 when it fails, MAFFT may exit 0 and
// write nothing). A failed or cancelled run leaves nothing under that name.
AlignerResult RunAligner(Aligner aligner, ProcessRequest request, const std::string& expectedOutput,
                         const AlignerRunOptions& options) {
    AlignerResult result;
    result.output = expectedOutput;
    const std::string name = DisplayName(aligner);
    // The executable check comes first, so a missing program is reported before any file is
    // touched.
    if (access(request.program.c_str(), X_OK) != 0)
        return Failure(result, "There is no " + name + " at " + request.program);

    std::error_code error;
    // The old output is deleted before the run so that IsNonEmptyFile below cannot mistake a file
    // from an earlier run for fresh output. A file that does not exist is not an error here.
    std::filesystem::remove(expectedOutput, error);
    if (error) return Failure(result, "cannot remove the old " + expectedOutput + ": " + error.message());

    ScratchFolder folder(options.workFolder, "aligner-run");
    // An empty path means the folder could not be made, and its error text becomes the reason.
    if (folder.path().empty()) return Failure(result, folder.error());
    request.workingFolder = folder.path();

    OutputHandler onOutput;
    // The wrapper forwards each chunk and always returns false. Without a caller callback the
    // handler stays empty.
    if (options.onOutput) onOutput = [&](std::string_view chunk) {
        options.onOutput(chunk);
        return false;
    };
    const ProcessResult run = RunProcess(request, onOutput, options.cancel);

    // A cancelled run is reported as Cancelled even if it wrote something, and its partial output
    // is deleted.
    if (run.end == ProcessEnd::Cancelled) {
        std::filesystem::remove(expectedOutput, error);
        result.status = AlignerStatus::Cancelled;
        result.reason = "cancelled";
        return result;
    }
    const bool wrote = IsNonEmptyFile(expectedOutput);
    // Both tests must pass. Exit 0 with an empty file gives "wrote no output", and exit 1 with a
    // file gives "failed" and the file is removed.
    if (run.succeeded() && wrote) {
        result.status = AlignerStatus::Ok;
        return result;
    }
    std::filesystem::remove(expectedOutput, error);  // a failing program may have left half a file
    // When the process never started, the reason is the runner's own error text, without a
    // description of how the process ended.
    if (run.end == ProcessEnd::NotStarted) return Failure(result, run.error);
    const std::string how = " (" + DescribeProcessEnd(run) + ")";
    return Failure(result, wrote ? name + " failed" + how + "; its output " + expectedOutput + " was removed"
                                 : name + " wrote no output to " + expectedOutput + how);
}

}  // namespace

std::string AlignerProgram(Aligner aligner) {
    switch (aligner) {
    // Each path is taken relative to the program's folder through ProgramPath.
    case Aligner::Muscle: return ProgramPath("tools/muscle");
    case Aligner::Mafft: return ProgramPath("tools/mafft/mafft");
    case Aligner::Prank: return ProgramPath("tools/prank/prank");
    }
    return {};
}

std::string AlignerWord(Aligner aligner) {
    switch (aligner) {
    case Aligner::Muscle: return "muscle";
    case Aligner::Mafft: return "mafft";
    case Aligner::Prank: return "prank";
    }
    return {};
}

std::string PrankFormatWord(PrankFormat format) {
    switch (format) {
    case PrankFormat::PhylipInterleaved: return "phylipi";
    case PrankFormat::PhylipSequential: return "phylips";
    case PrankFormat::Paml: return "paml";
    case PrankFormat::Nexus: return "nexus";
    }
    return {};
}

std::string AlignRunBase(const std::string& input, Aligner aligner) {
    // For example, "/d/x.fa" with Aligner::Mafft gives "/d/x.mafft".
    return PathWithoutExtension(input) + "." + AlignerWord(aligner);
}

std::string AlignRunOutput(const std::string& input, Aligner aligner) {
    const std::string base = AlignRunBase(input, aligner);
    // Prank is given a base name and adds its own suffix, so "/d/x.fa" gives
    // "/d/x.prank.best.fas"; the others give, for example, "/d/x.muscle.fasta".
    return aligner == Aligner::Prank ? PrankAlignmentOutput(base) : base + ".fasta";
}

std::string PrankAlignmentOutput(const std::string& base) { return base + ".best.fas"; }

std::string PrankConvertBase(const std::string& input, PrankFormat format) {
    return PathWithoutExtension(input) + "." + PrankFormatWord(format);
}

std::string PrankConvertOutput(const std::string& input, PrankFormat format) {
    // For example, "/d/x.fa" with Nexus gives "/d/x.nexus.nex".
    return PrankConvertBase(input, format) + PrankFormatExtension(format);
}

std::vector<std::string> MuscleArguments(const std::string& input, const std::string& output,
                                         const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{"-in", input, "-out", output};
    // Extra arguments follow the fixed ones in the order given.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// The output name is not on this command line; RunMafft sets it as the request's outputFile
// instead.
std::vector<std::string> MafftArguments(const std::string& input) { return {"--auto", input}; }

std::vector<std::string> PrankArguments(const std::string& input, const std::string& outputBase, PrankMode mode) {
    return {"-d=" + input, "-o=" + outputBase, "-F", PrankModeArgument(mode)};
}

std::vector<std::string> PrankConvertArguments(const std::string& input, const std::string& outputBase,
                                               PrankFormat format) {
    return {"-convert", "-d=" + input, "-o=" + outputBase, "-f=" + PrankFormatWord(format)};
}

AlignerResult RunMuscle(const std::string& input, const std::string& output, const AlignerRunOptions& options,
                        const std::vector<std::string>& extra) {
    // The output path is made absolute once and used both in the arguments and as the expected
    // file, so both name the same file.
    const std::string out = Absolute(output);
    return RunAligner(Aligner::Muscle, Request(Aligner::Muscle, MuscleArguments(Absolute(input), out, extra)), out,
                      options);
}

AlignerResult RunMafft(const std::string& input, const std::string& output, const AlignerRunOptions& options) {
    const std::string out = Absolute(output);
    ProcessRequest request = Request(Aligner::Mafft, MafftArguments(Absolute(input)));
    request.outputFile = out;
    return RunAligner(Aligner::Mafft, std::move(request), out, options);
}

AlignerResult RunPrank(const std::string& input, const std::string& outputBase, PrankMode mode,
                       const AlignerRunOptions& options) {
    // The file checked is the base plus ".best.fas", not the base itself.
    const std::string base = Absolute(outputBase);
    return RunAligner(Aligner::Prank, Request(Aligner::Prank, PrankArguments(Absolute(input), base, mode)),
                      PrankAlignmentOutput(base), options);
}

AlignerResult RunPrankConvert(const std::string& input, const std::string& outputBase, PrankFormat format,
                              const AlignerRunOptions& options) {
    // The expected file is the base plus the format's suffix; for example, base "/d/x.paml" gives
    // "/d/x.paml.phy".
    const std::string base = Absolute(outputBase);
    return RunAligner(Aligner::Prank, Request(Aligner::Prank, PrankConvertArguments(Absolute(input), base, format)),
                      base + PrankFormatExtension(format), options);
}

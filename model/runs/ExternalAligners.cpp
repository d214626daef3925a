#include "model/runs/ExternalAligners.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/OrderedOutputs.h"
#include "model/runs/ProcessRunner.h"
#include "model/sequences/AlignedOutputCheck.h"

namespace {

// How the aligner is named to the user, the Debian package that provides it (MUSCLE 3.8 is muscle3:
// Debian's muscle is 5.x, with another command line) and where the package puts it (the tools/ link's
// target).
struct AlignerNames {
    const char* display;
    const char* package;
    const char* installed;
};
AlignerNames NamesOf(Aligner aligner) {
    switch (aligner) {
        case Aligner::Muscle:
            return {"MUSCLE", "muscle3", "/usr/bin/muscle3"};
        case Aligner::Mafft:
            return {"MAFFT", "mafft", "/usr/bin/mafft"};
        case Aligner::Prank:
            return {"PRANK", "prank", "/usr/bin/prank"};
    }
    return {"", "", ""};
}

std::string DisplayName(Aligner aligner) { return NamesOf(aligner).display; }

std::string PrankModeArgument(PrankMode mode) {
    switch (mode) {
        case PrankMode::Dna:
            return "-DNA";
        case PrankMode::Protein:
            return "-protein";
        case PrankMode::Codon:
            return "-codon";
    }
    return {};
}

std::string PrankFormatExtension(PrankFormat format) { return format == PrankFormat::Nexus ? ".nex" : ".phy"; }

// The programs run in another folder, so every file name they get must not depend on the current one.
std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

ProcessRequest Request(std::vector<std::string> arguments) {
    ProcessRequest request;
    request.arguments = std::move(arguments);
    return request;
}

AlignerResult Failure(AlignerResult result, std::string reason) {
    result.status = AlignerStatus::Failed;
    result.reason = std::move(reason);
    return result;
}

using OutputRewrite = std::function<void(std::string& text)>;

// Why a copy to `to` failed: the writer's reason, or the reading of the program's file.
std::string CopyFailure(const std::string& from, const std::string& to, const TextFileWriter& out) {
    if (!out.Error().empty()) return "cannot write " + to + ": " + out.Error();
    return "cannot read " + from;
}

// Copies a finished file to a writer whose text is then complete; false when the file cannot be read
// or written. With a rewrite, the file is read whole and its rewritten text is written.
bool CopyInto(const std::string& from, TextFileWriter& out, const OutputRewrite& rewrite) {
    if (!rewrite) return AppendFile(from, out) && out.Ok();
    std::optional<std::string> text = ReadWholeFile(from);
    if (!text) return false;
    rewrite(*text);
    out.Write(*text);
    return out.Ok();
}

// Copies a finished file to where the caller wants it, whole or not at all; an older file of that
// name stays when the copy fails. "" when it is in place, else why not.
std::string PlaceWhole(const std::string& from, const std::string& to, const OutputRewrite& rewrite) {
    TextFileWriter out(to);
    if (!CopyInto(from, out, rewrite)) {
        out.Discard();
        return CopyFailure(from, to, out);
    }
    return out.Close() ? "" : CopyFailure(from, to, out);
}

// A failure in the run's folder, and what keeps the work folder from taking files, when something
// does (a full disk: the programs exit 0 after a short write, or write nothing).
std::string WithFolderTrouble(std::string reason, const ScratchFolder& folder) {
    const std::string trouble = folder.trouble();
    return trouble.empty() ? reason : reason + ": " + trouble;
}

// What one run of a program is: its request, and the file it writes, both inside the run's folder.
struct AlignerJob {
    ProcessRequest request;
    std::string written;
};
// Makes a run's job from the path its files begin with (the run's folder and a name of its own).
using JobInFolder = std::function<AlignerJob(const std::string& stem)>;

// Where a run works: a folder of its own, or a batch's folder shared with the runs of its loop, in
// which the run's files begin with a name no other run of this process uses.
struct RunPlace {
    std::shared_ptr<ScratchFolder> folder;
    std::string stem;
    bool shared = false;
};

RunPlace PlaceForRun(const AlignerRunOptions& options) {
    static std::atomic<unsigned long long> runs{0};
    if (options.batchFolder && options.batchFolder->ok())
        return {options.batchFolder, options.batchFolder->file("run-" + std::to_string(++runs)), true};
    auto folder = std::make_shared<ScratchFolder>(options.workFolder, "aligner-run");
    return {folder, folder->file("aligned"), false};
}

// Lets a run's place go: its folder of its own goes with everything in it; in a batch's folder, the
// file the run wrote goes (the folder goes with the batch).
void LeavePlace(RunPlace& place, const std::string& written) {
    if (place.shared) std::remove(written.c_str());
    place.folder.reset();
}
// Why a written file does not count ("" when it does).
using OutputCheck = std::function<std::string(const std::string& written)>;

// Runs one aligner in a folder of its own and judges it by the file it writes there: the file counts
// only when the program ended with status 0, wrote it, and the check finds it complete (MUSCLE and
// PRANK exit 0 after a short write on a full disk, PRANK when it fails, MAFFT may write nothing).
// Only then is it put at `output`, whole; a failed or cancelled run leaves `output` as it was.
AlignerResult RunAligner(Aligner aligner, const std::string& output, const JobInFolder& makeJob,
                         const OutputCheck& check, const AlignerRunOptions& options) {
    AlignerResult result;
    result.output = output;
    const std::string name = DisplayName(aligner);
    const std::string program = AlignerProgram(aligner);
    if (const auto missing = MissingAligner(aligner)) return Failure(result, *missing);

    // Shared with the work handed to options.outputs, which lets it go once the output is in place.
    RunPlace place = PlaceForRun(options);
    if (!place.folder->ok()) return Failure(result, place.folder->error());
    AlignerJob job = makeJob(place.stem);
    job.request.program = program;
    job.request.workingFolder = place.folder->path();

    OutputHandler onOutput;
    if (options.onOutput)
        onOutput = [&](std::string_view chunk) {
            options.onOutput(chunk);
            return false;
        };
    std::function<void()> whileWaiting;
    if (options.outputs) whileWaiting = [outputs = options.outputs] { outputs->Collect(); };
    const ProcessResult run = RunProcess(job.request, onOutput, options.cancel, whileWaiting);

    if (run.end == ProcessEnd::Cancelled) {
        LeavePlace(place, job.written);
        result.status = AlignerStatus::Cancelled;
        result.reason = "cancelled";
        return result;
    }
    // What went wrong in the run's folder is judged before the folder goes: what the program left
    // there still fills a full disk.
    if (run.end == ProcessEnd::NotStarted) return Failure(result, WithFolderTrouble(run.error, *place.folder));
    const std::string how = " (" + DescribeProcessEnd(run) + ")";
    if (!IsNonEmptyFile(job.written)) {
        result = Failure(result, WithFolderTrouble(name + " wrote no output for " + output + how, *place.folder));
        LeavePlace(place, job.written);
        return result;
    }
    if (!run.succeeded()) {
        result = Failure(result,
                         WithFolderTrouble(name + " failed" + how + "; " + output + " was not written", *place.folder));
        LeavePlace(place, job.written);
        return result;
    }

    if (!options.outputs) {
        const std::string incomplete = check(job.written);
        if (!incomplete.empty()) {
            result = Failure(result, WithFolderTrouble(name + "'s output is incomplete: " + incomplete + "; " + output +
                                                           " was not written",
                                                       *place.folder));
            LeavePlace(place, job.written);
            return result;
        }
        // A work file needs no trip to the disk: a rename within the work folder's file system is enough.
        const std::string failure =
            options.workFileOutput && !options.rewriteOutput && std::rename(job.written.c_str(), output.c_str()) == 0
                ? ""
                : PlaceWhole(job.written, output, options.rewriteOutput);
        LeavePlace(place, job.written);
        if (!failure.empty()) return Failure(result, failure);
        result.status = AlignerStatus::Ok;
        return result;
    }

    // The check, the copy and its sync go to the outputs' threads while the caller runs the next
    // program; the copy takes its name, and the caller hears of it, in the order of the runs.
    struct Handed {
        AlignerResult result;
        RunPlace place;
        std::unique_ptr<TextFileWriter> out;
    };
    auto handed = std::make_shared<Handed>(Handed{result, std::move(place), nullptr});
    options.outputs->Run(
        [handed, check, written = job.written, name, rewrite = options.rewriteOutput] {
            AlignerResult& placed = handed->result;
            if (const std::string incomplete = check(written); !incomplete.empty()) {
                placed = Failure(placed, WithFolderTrouble(name + "'s output is incomplete: " + incomplete + "; " +
                                                               placed.output + " was not written",
                                                           *handed->place.folder));
            } else {
                handed->out = std::make_unique<TextFileWriter>(placed.output);
                if (!CopyInto(written, *handed->out, rewrite)) {
                    placed = Failure(placed, CopyFailure(written, placed.output, *handed->out));
                    handed->out.reset();  // removes the temporary copy; the older file stays
                }
            }
            LeavePlace(handed->place, written);
            // The copy is synced with the outputs' group before it takes its name.
            return handed->out ? std::vector<TextFileWriter*>{handed->out.get()} : std::vector<TextFileWriter*>{};
        },
        [handed, finished = options.finished] {
            AlignerResult& placed = handed->result;
            if (handed->out) {
                if (handed->out->Close())
                    placed.status = AlignerStatus::Ok;
                else
                    placed = Failure(placed, "cannot write " + placed.output + ": " + handed->out->Error());
                handed->out.reset();
            }
            if (finished) finished(placed);
        });
    result.status = AlignerStatus::Handed;
    return result;
}

ConvertedFormat ConvertedFormatOf(PrankFormat format) {
    switch (format) {
        case PrankFormat::PhylipInterleaved:
            return ConvertedFormat::PhylipInterleaved;
        case PrankFormat::PhylipSequential:
            return ConvertedFormat::PhylipSequential;
        case PrankFormat::Paml:
            return ConvertedFormat::Paml;
        case PrankFormat::Nexus:
            return ConvertedFormat::Nexus;
    }
    return ConvertedFormat::Nexus;
}

}  // namespace

std::string AlignerProgram(Aligner aligner) {
    switch (aligner) {
        case Aligner::Muscle:
            return ProgramPath("tools/muscle");
        case Aligner::Mafft:
            return ProgramPath("tools/mafft/mafft");
        case Aligner::Prank:
            return ProgramPath("tools/prank/prank");
    }
    return {};
}

std::optional<std::string> MissingAligner(Aligner aligner) {
    const AlignerNames names = NamesOf(aligner);
    return MissingProgram(names.display, AlignerProgram(aligner), names.package, names.installed);
}

std::string AlignerWord(Aligner aligner) {
    switch (aligner) {
        case Aligner::Muscle:
            return "muscle";
        case Aligner::Mafft:
            return "mafft";
        case Aligner::Prank:
            return "prank";
    }
    return {};
}

std::string PrankFormatWord(PrankFormat format) {
    switch (format) {
        case PrankFormat::PhylipInterleaved:
            return "phylipi";
        case PrankFormat::PhylipSequential:
            return "phylips";
        case PrankFormat::Paml:
            return "paml";
        case PrankFormat::Nexus:
            return "nexus";
    }
    return {};
}

std::string AlignRunBase(const std::string& input, Aligner aligner) {
    return PathWithoutExtension(input) + "." + AlignerWord(aligner);
}

std::string AlignRunOutput(const std::string& input, Aligner aligner) {
    const std::string base = AlignRunBase(input, aligner);
    return aligner == Aligner::Prank ? base + ".best.fasta" : base + ".fasta";
}

std::string PrankAlignmentOutput(const std::string& base) { return base + ".best.fas"; }

std::vector<std::string> AlignedBeforeOutputs(const std::string& input, Aligner aligner) {
    const std::string base = AlignRunBase(input, aligner);
    std::vector<std::string> outputs{base + ".fasta", PrankAlignmentOutput(base)};
    if (aligner == Aligner::Prank) outputs.push_back(AlignRunOutput(input, aligner));
    return outputs;
}

std::string PrankConvertBase(const std::string& input, PrankFormat format) {
    return PathWithoutExtension(input) + "." + PrankFormatWord(format);
}

std::string PrankConvertOutput(const std::string& input, PrankFormat format) {
    return PrankConvertBase(input, format) + PrankFormatExtension(format);
}

std::vector<std::string> MuscleArguments(const std::string& input, const std::string& output,
                                         const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{"-in", input, "-out", output};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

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
    const std::string in = Absolute(input);
    const auto job = [&](const std::string& stem) {
        const std::string written = stem + ".fasta";
        return AlignerJob{Request(MuscleArguments(in, written, extra)), written};
    };
    return RunAligner(
        Aligner::Muscle, Absolute(output), job,
        [in](const std::string& written) { return CheckAlignedOutput(in, written); }, options);
}

AlignerResult RunMafft(const std::string& input, const std::string& output, const AlignerRunOptions& options) {
    const std::string in = Absolute(input);
    const auto job = [&](const std::string& stem) {
        AlignerJob made{Request(MafftArguments(in)), stem + ".fasta"};
        made.request.outputFile = made.written;
        return made;
    };
    return RunAligner(
        Aligner::Mafft, Absolute(output), job,
        [in](const std::string& written) { return CheckAlignedOutput(in, written); }, options);
}

AlignerResult RunPrank(const std::string& input, const std::string& outputBase, PrankMode mode,
                       const AlignerRunOptions& options) {
    const std::string in = Absolute(input);
    const auto job = [&](const std::string& stem) {
        return AlignerJob{Request(PrankArguments(in, stem, mode)), PrankAlignmentOutput(stem)};
    };
    // In codon mode PRANK may drop a final stop codon.
    return RunAligner(
        Aligner::Prank, PrankAlignmentOutput(Absolute(outputBase)), job,
        [in, mode](const std::string& written) { return CheckAlignedOutput(in, written, mode == PrankMode::Codon); },
        options);
}

AlignerResult RunPrankConvert(const std::string& input, const std::string& outputBase, PrankFormat format,
                              const AlignerRunOptions& options) {
    const std::string in = Absolute(input);
    const auto job = [&](const std::string& stem) {
        return AlignerJob{Request(PrankConvertArguments(in, stem, format)), stem + PrankFormatExtension(format)};
    };
    return RunAligner(
        Aligner::Prank, Absolute(outputBase) + PrankFormatExtension(format), job,
        [in, format](const std::string& written) {
            return CheckConvertedAlignment(in, written, ConvertedFormatOf(format));
        },
        options);
}

#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CancelToken;
class OrderedOutputs;
class ScratchFolder;
struct AlignerResult;

// MUSCLE (3.8), MAFFT and PRANK, started as separate programs from the program folder's tools/.
// Each Run function starts one program with an argument vector, in a private folder of its own, and
// judges the run by the file it writes there, never by the exit status alone.

enum class Aligner { Muscle, Mafft, Prank };
enum class PrankMode { Dna, Protein, Codon };
enum class PrankFormat { PhylipInterleaved, PhylipSequential, Paml, Nexus };

// Full paths of the programs under the program folder.
std::string AlignerProgram(Aligner aligner);
// What MissingProgram says when the aligner cannot be run ("MUSCLE was not found at <path> (install the
// package muscle3)", or how to restore its link); nothing when it can.
std::optional<std::string> MissingAligner(Aligner aligner);
// "muscle", "mafft", "prank": the word in the Align run's output names.
std::string AlignerWord(Aligner aligner);
// "phylipi", "phylips", "paml", "nexus": PRANK's word after "-f=".
std::string PrankFormatWord(PrankFormat format);

// Output names the callers rely on, spelt here only.
// The Align run: base = the input without its extension + "." + the aligner's word.
std::string AlignRunBase(const std::string& input, Aligner aligner);
// The Align run's alignment as the run lists it: base + ".fasta"; for PRANK base + ".best.fasta",
// the name the run gives what PRANK wrote.
std::string AlignRunOutput(const std::string& input, Aligner aligner);
// What PRANK writes for "-o=" base: base + ".best.fas".
std::string PrankAlignmentOutput(const std::string& base);
// The files that mean the Align run aligned the input before, with this aligner: base + ".fasta",
// what PRANK writes for base, and the run's own output name.
std::vector<std::string> AlignedBeforeOutputs(const std::string& input, Aligner aligner);
// The format conversion: the input without its extension + "." + the format word is the name given
// to PRANK; PRANK adds ".phy" (".nex" for NEXUS) to it.
std::string PrankConvertBase(const std::string& input, PrankFormat format);
std::string PrankConvertOutput(const std::string& input, PrankFormat format);

// The argument vectors (everything after the program path), one file name per argument.
std::vector<std::string> MuscleArguments(const std::string& input, const std::string& output,
                                         const std::vector<std::string>& extra = {});
std::vector<std::string> MafftArguments(const std::string& input);  // the alignment goes to stdout
std::vector<std::string> PrankArguments(const std::string& input, const std::string& outputBase, PrankMode mode);
std::vector<std::string> PrankConvertArguments(const std::string& input, const std::string& outputBase,
                                               PrankFormat format);

// How a caller runs an aligner: from a worker, with a cancel token and, for a live log, a callback
// that receives the program's console output in chunks as it comes.
struct AlignerRunOptions {
    // A private subfolder is made here for the run and removed afterwards (PRANK leaves temporary
    // folders in its current folder). "" = the system's temporary folder.
    std::string workFolder;
    // A loop of runs' own folder, made once for them all: each run works there and names its files
    // with a name of its own, instead of a subfolder made and removed per run (whose making and
    // removal cost a batch of short runs a part of each run). Its files are removed when the run's
    // output is in place, the folder when the last holder lets it go.
    std::shared_ptr<ScratchFolder> batchFolder;
    std::function<void(std::string_view chunk)> onOutput;  // may be empty: output not read
    const CancelToken* cancel = nullptr;
    // The output is a work file that the caller reads and removes at once (a pair compared in a
    // loop): it is moved into place without being synced to the disk.
    bool workFileOutput = false;
    // A batch loop's outputs: when given, a run that ended well does not wait for its output to be
    // checked, copied and synced; that happens on the outputs' threads while the caller starts the
    // next run, and `finished` receives the final result, in run order, on the caller's thread (from
    // the outputs' Collect, which also runs while the next program runs, and Finish). The run then
    // returns AlignerStatus::Handed; any other result comes back at once, as without outputs.
    OrderedOutputs* outputs = nullptr;
    std::function<void(const AlignerResult&)> finished;
    // When given, the output's text (read whole) is changed by this on its way into place, so the
    // file at `output` is only ever the old one or the whole rewritten one.
    std::function<void(std::string& text)> rewriteOutput;
};

enum class AlignerStatus { Ok, Failed, Cancelled, Handed };

struct AlignerResult {
    AlignerStatus status = AlignerStatus::Failed;
    std::string output;  // the file the caller relies on (absolute path)
    std::string reason;  // why it failed, one line for a log
    bool ok() const { return status == AlignerStatus::Ok; }
};

// Each runs its program in a private folder of the work folder and puts the output at its name only
// when the program ended well and the output is complete (AlignedOutputCheck: every input record
// there, whole); the file then appears whole, or not at all. A failed or cancelled run leaves that
// name as it was (an older output stays). Relative paths are taken from the caller's current folder.
// MUSCLE: "-in" input "-out" output, plus extra arguments (the pair identity adds "-gapopen", "-1000").
[[nodiscard]] AlignerResult RunMuscle(const std::string& input, const std::string& output,
                                      const AlignerRunOptions& options, const std::vector<std::string>& extra = {});
// MAFFT: "--auto" input, its standard output written to output.
[[nodiscard]] AlignerResult RunMafft(const std::string& input, const std::string& output,
                                     const AlignerRunOptions& options);
// PRANK: "-d=" input "-o=" outputBase "-F" and the mode; the alignment is PrankAlignmentOutput(outputBase).
[[nodiscard]] AlignerResult RunPrank(const std::string& input, const std::string& outputBase, PrankMode mode,
                                     const AlignerRunOptions& options);
// PRANK's format conversion of an alignment; the file is outputBase + ".phy" or ".nex".
[[nodiscard]] AlignerResult RunPrankConvert(const std::string& input, const std::string& outputBase, PrankFormat format,
                                            const AlignerRunOptions& options);

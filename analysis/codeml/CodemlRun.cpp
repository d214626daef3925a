#include "analysis/codeml/CodemlRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "analysis/codeml/CodemlResults.h"
#include "model/basics/CancelToken.h"
#include "model/basics/Outcome.h"
#include "model/basics/TextCleaning.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/ConsoleLines.h"
#include "model/runs/ProcessRunner.h"
#include "model/sequences/SequenceSet.h"

namespace fs = std::filesystem;

namespace {

// The fixed names codeml sees inside its private folder.
constexpr const char* kRunControl = "codeml.ctl";
constexpr const char* kRunAlignment = "input.paml";
constexpr const char* kRunTree = "tree.tre";
constexpr const char* kRunResult = "result.mlc";

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A kept file goes whole or not at all; a file of the run's own folder, read only by the codeml it
// starts, is written in place with no trip to the disk. A failure says the writer's reason.
Outcome WriteText(const std::string& path, const std::string& text,
                  TextFileWriter::Target target = TextFileWriter::Target::WholeOrNothing) {
    TextFileWriter out(path, target);
    out.Write(text);
    return out.Close() ? Outcome::Done() : Outcome::Failed(out.Error());
}

// A copy into the run's own folder, written as WriteText writes the run's other files there.
Outcome CopyInPlace(const std::string& from, const std::string& to) {
    TextFileWriter out(to, TextFileWriter::Target::InPlace);
    if (!AppendFile(from, out)) return Outcome::Failed("cannot read " + from);
    return out.Close() ? Outcome::Done() : Outcome::Failed("cannot write " + to + ": " + out.Error());
}

std::string Fingerprint(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

enum class RunEnd { Done, Failed, Cancelled };

// Why codeml stopped, from its console output: its error line when it printed one, else its last
// line that holds more than blanks. codeml writes its errors unbuffered to standard error and exits,
// so the error line reaches the pipe before the standard output it had buffered (such as "5000000
// bytes for space"): the last line alone would tell an unrelated story.
class CodemlStopReason {
public:
    CodemlStopReason() : lines_([this](std::string line) { take(line); }) {}
    CodemlStopReason(const CodemlStopReason&) = delete;
    CodemlStopReason& operator=(const CodemlStopReason&) = delete;

    void Add(std::string_view chunk) { lines_.Add(chunk); }
    // Call once codeml has ended.
    std::string Text() {
        lines_.Finish();
        return error_.empty() ? last_ : error_;
    }

private:
    // A line for a log: long enough for any message of codeml's, never a runaway one.
    static constexpr std::size_t kLongestKept = 300;

    void take(std::string_view line) {
        line = TrimBlanks(line);
        if (line.empty()) return;
        last_ = line.substr(0, kLongestKept);
        if (AsciiLowerText(line.substr(0, 6)) == "error:") error_ = last_;
    }

    ConsoleLines lines_;
    std::string last_;
    std::string error_;
};

struct InputFiles {
    std::string input;  // the FASTA file as listed
    std::string paml;   // its PAML sequential copy in the work folder, kept for the record
    std::string base;   // work folder + name, without extension
    std::string own;    // the copy codeml is given, in the batch's own folder: no other run writes it
};

class Batch {
public:
    Batch(const CodemlBatchOptions& options, RunReporter& reporter) : options_(options), reporter_(reporter) {}

    CodemlBatchResult run() {
        const std::string workFolder = CodemlWorkFolder(options_.tempFolder);
        const std::string treeText = CodemlRunTreeText(options_.treeText);
        treeFile_ = CodemlTreeFile(options_.tempFolder);
        treeFingerprint_ = Fingerprint(treeText);
        treeText_ = treeText;
        std::error_code error;
        fs::create_directories(workFolder, error);
        if (const Outcome tree = WriteText(treeFile_, treeText); !tree)
            reporter_.outputFailed(treeFile_, treeFile_, InWorkFolder(tree.why()));
        // The kept files of the work folder are named after the inputs, so another batch (in this
        // program or another one on the same work folder) may write the same names at the same time:
        // what codeml is given and what the table is made of are this batch's own, in a folder of its
        // own, and the kept files are only a record (and a result kept only with its fingerprint).
        const ScratchFolder own(workFolder, "codeml-batch");
        if (!own.ok()) {
            reporter_.status("Error: " + own.error());
            reporter_.log(TimestampText() + ": Error: " + own.error() + "\r\n");
            for (const BatchItem& item : options_.items) reporter_.tally(item.path, FileEnd::Failed);
            return result_;
        }

        const bool likelihoodRatio = options_.settings.model == 2;
        std::string table = likelihoodRatio ? LikelihoodRatioHeader() : SingleRunHeader();
        for (const BatchItem& item : options_.items) {
            if (reporter_.cancelled()) return cancelled();
            reporter_.currentItem(item.index);
            reporter_.status("Info: " + item.path);
            const InputFiles files{item.path, CodemlWorkBase(workFolder, item.path) + ".paml",
                                   CodemlWorkBase(workFolder, item.path),
                                   own.file(std::to_string(item.index) + ".paml")};
            results_.clear();
            const std::optional<std::string> alignmentFingerprint = preparePaml(files);
            const bool prepared = alignmentFingerprint.has_value();
            if (prepared) {
                const int failedBefore = result_.failedRuns;
                if (runInput(files, workFolder, likelihoodRatio, *alignmentFingerprint) == RunEnd::Cancelled)
                    return cancelled();
                result_.anyResult = result_.anyResult || result_.failedRuns == failedBefore;
            }
            table += row(files, prepared, likelihoodRatio);
        }
        if (reporter_.cancelled()) return cancelled();
        if (!result_.anyResult) {
            // The log keeps it: the ending's status line then counts the files instead.
            const std::string nothingSaved =
                "Error: no file gave a result; nothing was saved to " + options_.outputPath;
            reporter_.log(TimestampText() + ": " + nothingSaved + "\r\n");
            reporter_.status(nothingSaved);
            return result_;
        }

        const Outcome written = WriteText(options_.outputPath, table);
        result_.tableWritten = !options_.outputPath.empty() && written;
        reporter_.status(result_.tableWritten
                             ? "Info: The final output is saved as " + options_.outputPath
                             : "Error: cannot write the output table " + options_.outputPath + ": " + written.why());
        if (!result_.tableWritten) reporter_.outputFailed(options_.outputPath, options_.outputPath, written.why());
        return result_;
    }

private:
    CodemlBatchResult cancelled() {
        result_.cancelled = true;
        return result_;
    }

    // Writes the PAML copies of a ticked file; the fingerprint of what codeml is given, or nothing
    // (and the file's failure logged).
    std::optional<std::string> preparePaml(const InputFiles& files) {
        if (!AcceptInputFile(files.input, reporter_)) return std::nullopt;
        const ReadResult read = set_.LoadFasta(files.input, {}, reporter_.cancelToken());
        if (!read) {
            if (reporter_.cancelled()) return std::nullopt;
            reporter_.fileFailed(files.input, read.fault == ReadResult::Fault::Changed ? ChangedWhileReadReason
                                                                                       : "cannot read sequences from");
            return std::nullopt;
        }
        if (!ReportRead(files.input, read, reporter_)) return std::nullopt;  // the warnings of a file read short
        if (set_.Count() == 0) {
            reporter_.fileFailed(files.input, NoFastaRecordReason);
            return std::nullopt;
        }
        if (const Outcome saved = set_.SavePaml(files.own); !saved) {
            reporter_.outputFailed(files.input, files.own, InWorkFolder(saved.why()));
            return std::nullopt;
        }
        const std::optional<std::string> text = ReadWholeFile(files.own);
        if (!text) {
            reporter_.fileFailed(files.own, "cannot read");
            reporter_.tally(files.input, FileEnd::Failed);
            return std::nullopt;
        }
        if (const Outcome kept = WriteText(files.paml, *text); !kept) {
            reporter_.outputFailed(files.input, files.paml, InWorkFolder(kept.why()));
            return std::nullopt;
        }
        return Fingerprint(*text);
    }

    RunEnd runInput(const InputFiles& files, const std::string& workFolder, bool likelihoodRatio,
                    const std::string& alignmentFingerprint) {
        const std::vector<CodemlRunKind> kinds = likelihoodRatio
                                                     ? std::vector{CodemlRunKind::Null, CodemlRunKind::Alternative}
                                                     : std::vector{CodemlRunKind::Single};
        for (CodemlRunKind kind : kinds) {
            if (reporter_.cancelled()) return RunEnd::Cancelled;
            const RunEnd end = runOne(files, workFolder, kind, alignmentFingerprint);
            if (end == RunEnd::Cancelled) return end;
            if (end == RunEnd::Failed) ++result_.failedRuns;
        }
        return RunEnd::Done;
    }

    RunEnd runOne(const InputFiles& files, const std::string& workFolder, CodemlRunKind kind,
                  const std::string& alignmentFingerprint) {
        const std::string control = CodemlRunFile(files.base, kind, ".ctl");
        const std::string result = CodemlRunFile(files.base, kind, ".mlc");
        const std::string marker = CodemlRunFile(files.base, kind, ".ok");
        const std::string label = RunLabelOf(kind);
        // The kept control file names the real files, for the record; codeml itself gets the same
        // settings with the private folder's names.
        const std::string controlText =
            CodemlControlText(ControlValuesFor(options_.settings, kind, files.paml, treeFile_, result));
        const std::string markerText =
            controlText + "input " + alignmentFingerprint + "\r\ntree " + treeFingerprint_ + "\r\n";

        // A result is kept only with the marker written for it: another batch may have replaced either.
        const std::string kept = ReadWholeFile(result).value_or("");
        if (ReadWholeFile(marker).value_or("") == markerText + ResultLine(kept) &&
            !CodemlResultReader::FromText(kept).LogLikelihood().empty()) {
            results_[kind] = kept;
            reporter_.log(TimestampText() + ": " + files.paml + label + ": done before, result kept\r\n");
            return RunEnd::Done;
        }
        std::error_code error;
        fs::remove(marker, error);
        fs::remove(result, error);
        reporter_.log(TimestampText() + ": " + files.paml + label + "\r\n");
        auto fail = [&](const std::string& why) {
            reporter_.log(TimestampText() + ": Error: " + files.input + label + ": " + why + "\r\n");
            reporter_.tally(files.input, FileEnd::Failed);
            return RunEnd::Failed;
        };
        if (const Outcome written = WriteText(control, controlText); !written)
            return fail(InWorkFolder("cannot write " + control + ": " + written.why()));
        if (access(options_.program.c_str(), X_OK) != 0) return fail("there is no codeml at " + options_.program);

        ScratchFolder folder(workFolder, "codeml-run");
        if (!folder.ok()) return fail(folder.error());
        if (const Outcome copied = CopyInPlace(files.own, folder.file(kRunAlignment)); !copied)
            return fail(InWorkFolder(copied.why()));
        const std::string runControl =
            CodemlControlText(ControlValuesFor(options_.settings, kind, kRunAlignment, kRunTree, kRunResult));
        constexpr auto kScratch = TextFileWriter::Target::InPlace;
        using Scratch = std::pair<const char*, const std::string*>;
        for (const auto& [name, text] : {Scratch{kRunTree, &treeText_}, Scratch{kRunControl, &runControl}})
            if (const Outcome written = WriteText(folder.file(name), *text, kScratch); !written)
                return fail(InWorkFolder("cannot write " + folder.file(name) + ": " + written.why()));

        ProcessRequest request;
        request.program = options_.program;
        request.arguments = {kRunControl};
        request.workingFolder = folder.path();
        CodemlStopReason stopReason;
        const ProcessResult run = RunProcess(
            request,
            [this, &stopReason](std::string_view chunk) {
                reporter_.log(std::string(chunk));
                stopReason.Add(chunk);
                return false;
            },
            reporter_.cancelToken());
        if (run.end == ProcessEnd::Cancelled || reporter_.cancelled()) return RunEnd::Cancelled;

        std::string produced = ReadWholeFile(folder.file(kRunResult)).value_or("");
        if (CodemlResultReader::FromText(produced).LogLikelihood().empty()) {
            const std::string said = stopReason.Text();
            const std::string trouble = folder.trouble();
            return fail("codeml gave no log-likelihood" + (said.empty() ? std::string() : ": " + said) + " (" +
                        DescribeProcessEnd(run) + ")" + (trouble.empty() ? "" : ": " + trouble));
        }
        // The table takes this run's result as it is; the kept copy and its marker are for later batches.
        results_[kind] = produced;
        fs::rename(folder.file(kRunResult), result, error);
        if (error) return fail("cannot move the result to " + result + ": " + error.message());
        if (const Outcome written = WriteText(marker, markerText + ResultLine(produced)); !written)
            return fail(InWorkFolder("cannot write " + marker + ": " + written.why()));
        return RunEnd::Done;
    }

    static std::string ResultLine(const std::string& result) { return "result " + Fingerprint(result) + "\r\n"; }

    std::string row(const InputFiles& files, bool prepared, bool likelihoodRatio) const {
        const std::string geneId = FileNameOfPath(files.input);
        auto reader = [&](CodemlRunKind kind) {
            const auto found = results_.find(kind);
            return prepared && found != results_.end() ? CodemlResultReader::FromText(found->second)
                                                       : CodemlResultReader();
        };
        if (likelihoodRatio)
            return LikelihoodRatioRow(geneId, reader(CodemlRunKind::Null), reader(CodemlRunKind::Alternative));
        return SingleRunRow(geneId, reader(CodemlRunKind::Single));
    }

    const CodemlBatchOptions& options_;
    RunReporter& reporter_;
    SequenceSet set_;
    std::map<CodemlRunKind, std::string> results_;  // the result files of the input in hand
    std::string treeFile_;
    std::string treeText_;
    std::string treeFingerprint_;
    CodemlBatchResult result_;
};

}  // namespace

std::string CodemlProgram() { return ProgramPath("tools/paml/bin/codeml"); }

std::string CodemlTreeFile(const std::string& tempFolder) { return InFolder(tempFolder, "_2codeml.tre"); }

std::string CodemlWorkFolder(const std::string& tempFolder) { return InFolder(tempFolder, "paml_out"); }

std::string CodemlWorkBase(const std::string& workFolder, const std::string& input) {
    return InFolder(workFolder, PathWithoutExtension(input, false));
}

std::string CodemlRunFile(const std::string& base, CodemlRunKind kind, const std::string& extension) {
    return base + "." + std::to_string(static_cast<int>(kind)) + extension;
}

std::optional<std::string> MissingCodeml(const std::string& program) {
    return MissingProgram("codeml", program, "paml", "/usr/lib/paml/bin/codeml");
}

std::optional<CodemlRefusalReason> CodemlRefusal(const CodemlBatchOptions& options) {
    if (options.items.empty()) return CodemlRefusalReason{"Info: There is no file provided above!", {}};
    if (auto missing = MissingCodeml(options.program)) return CodemlRefusalReason{"Error: " + *missing, missing};
    if (!HasTree(CodemlRunTreeText(options.treeText)))
        return CodemlRefusalReason{"Info: Error! No phylogenetic tree provided above!", {}};
    return std::nullopt;
}

CodemlBatchResult RunCodemlBatch(const CodemlBatchOptions& options, RunReporter& reporter) {
    return Batch(options, reporter).run();
}

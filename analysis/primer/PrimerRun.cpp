#include "analysis/primer/PrimerRun.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "model/files/FileHelpers.h"
#include "model/runs/ProcessRunner.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/ScratchFolder.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

// The most of primer3_core's console messages kept for a failure's reason.
constexpr size_t kMessageLimit = 64 << 10;

// The file with every line ended by LF alone, as the Boulder-IO reader takes it; nothing when it
// cannot be read.
std::optional<std::string> ReadWithLfEnds(const std::string& path) {
    std::string text;
    const bool read = ForEachFileLine(path, [&](std::string_view line) {
        text += line;
        text += '\n';
    });
    if (!read) return std::nullopt;
    return text;
}

// primer3_core names its failures on standard error as "primer3_core: <reason>".
std::string ReasonFromMessages(const std::string& messages) {
    std::string reasons;
    size_t start = 0;
    while (start < messages.size()) {
        size_t end = messages.find('\n', start);
        if (end == std::string::npos) end = messages.size();
        std::string_view line(messages.data() + start, end - start);
        const size_t mark = line.find("primer3_core: ");
        if (mark != std::string_view::npos) {
            std::string_view reason = TrimBlanks(line.substr(mark + 14));
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == ':')) reason.remove_suffix(1);
            if (!reasons.empty()) reasons += "; ";
            reasons += reason;
        }
        start = end + 1;
    }
    return reasons;
}

// A whole output record ends with its "=" line; anything shorter was cut off.
bool HasRecordEnd(const std::string& output) { return output == "=\n" || output.ends_with("\n=\n"); }

enum class TemplateEnd { Answered, Failed, Cancelled };

TemplateEnd DesignOne(const PrimerTemplate& primerTemplate, const std::string& settings, const std::string& folder,
                      RunReporter& reporter, PrimerTemplateResult& result) {
    if (primerTemplate.residues.empty()) {
        result.error = "no sequence";
        return TemplateEnd::Failed;
    }
    const std::string input = folder + "/_2Primer3.ctl";
    const std::string output = folder + "/_2Primer3.out";
    std::error_code ignored;
    std::filesystem::remove(output, ignored);  // never read an earlier template's answer
    // A new file each time: one rewritten in place would be sent to the disk at once. Only the
    // primer3_core started below reads it, so it is written in place, without a sync.
    std::filesystem::remove(input, ignored);
    TextFileWriter record(input, TextFileWriter::Target::InPlace);
    record.Write(Primer3InputRecord(primerTemplate, settings));
    if (!record.Close()) {
        result.error = "cannot write " + input + ": " + InWorkFolder(record.Error());
        return TemplateEnd::Failed;
    }

    ProcessRequest request;
    request.program = Primer3Program();
    request.workingFolder = folder;
    request.inputFile = input;
    request.outputFile = output;
    std::string messages;  // standard error: the output itself goes to the file
    const ProcessResult run = RunProcess(
        request,
        [&](std::string_view chunk) {
            if (messages.size() < kMessageLimit) messages.append(chunk);
            return false;
        },
        reporter.cancelToken());
    if (run.end == ProcessEnd::Cancelled || reporter.cancelled()) return TemplateEnd::Cancelled;
    if (!run.succeeded()) {
        const std::string reason = ReasonFromMessages(messages);
        result.error = reason.empty() ? "primer3_core failed (" + DescribeProcessEnd(run) + ")" : reason;
        return TemplateEnd::Failed;
    }
    const std::optional<std::string> answer = ReadWithLfEnds(output);
    if (!answer) {
        result.error = "cannot read primer3_core's answer " + output;
        return TemplateEnd::Failed;
    }
    if (!HasRecordEnd(*answer)) {
        result.error = "primer3_core wrote no whole answer";
        return TemplateEnd::Failed;
    }
    const Primer3Values values = ReadPrimer3Values(*answer);
    if (const auto error = values.find("PRIMER_ERROR"); error != values.end()) {
        result.error = error->second;
        return TemplateEnd::Failed;
    }
    result.pairs = PrimerPairRows(values);
    return TemplateEnd::Answered;
}

// The settings as last written; written from the boxes when there is no such file yet or it is
// empty. Nothing when the file is there but cannot be read: the user's hand edits are neither
// overwritten nor silently replaced by the boxes.
std::optional<std::string> CurrentSettings(const PrimerRunOptions& options, RunReporter& reporter) {
    std::error_code error;
    if (std::filesystem::exists(options.settingsFile, error)) {
        std::string settings;
        const bool read = ForEachFileLine(options.settingsFile, [&](std::string_view line) {
            settings += line;
            settings += "\r\n";
        });
        if (!read) return std::nullopt;
        if (!TrimBlanks(settings).empty()) return settings;
    } else if (error) {
        return std::nullopt;
    }
    const std::string settings = Primer3SettingsText(options.boxes);
    // The boxes' settings are used all the same; only the file the user may edit is missing.
    if (const Outcome written = WritePrimer3Settings(options.settingsFile, options.boxes); !written)
        reporter.warning("Warning: cannot write the settings file " + options.settingsFile + ": " + written.why() +
                         "; the settings of the boxes are used.");
    return settings;
}

}  // namespace

std::string Primer3Program() { return ProgramPath("tools/primer3/bin/primer3_core"); }

std::optional<std::string> MissingPrimer3() {
    return MissingProgram("primer3_core", Primer3Program(), "primer3", "/usr/bin/primer3_core");
}

PrimerRunEnd DesignPrimers(const PrimerRunOptions& options, RunReporter& reporter,
                           const PrimerResultHandler& onResult) {
    if (const auto missing = MissingPrimer3()) {
        reporter.status("Error: " + *missing);
        return {};
    }
    ScratchFolder folder(options.workFolder, "primer3-run");
    if (folder.path().empty()) {
        reporter.status("Error: " + folder.error());
        return {};
    }
    const auto templates = ReadPrimerTemplates(options.inputText, options.bareName, folder.path());
    if (!templates) {
        reporter.status("Error: cannot read the templates through " + folder.path());
        return {};
    }
    const PrimerRunEnd end{true, templates->size()};
    if (reporter.cancelled()) return end;  // the window is gone: its settings file may be too
    const std::optional<std::string> settings = CurrentSettings(options, reporter);
    if (!settings) {
        reporter.status("Error: cannot read " + options.settingsFile);
        return {};
    }
    for (const PrimerTemplate& primerTemplate : *templates) {
        if (reporter.cancelled()) return end;
        reporter.status("Info: current seq = " + primerTemplate.name);
        PrimerTemplateResult result;
        result.name = primerTemplate.name;
        if (DesignOne(primerTemplate, *settings, folder.path(), reporter, result) == TemplateEnd::Cancelled)
            return end;
        if (!result.error.empty())
            reporter.tally(result.name, FileEnd::Failed);
        else if (result.pairs.empty())
            reporter.tally(result.name, FileEnd::GaveNothing);
        onResult(std::move(result));
    }
    reporter.status("Info: Primer design completed!");
    return end;
}

/*
 * Builds the lines a run logs about its files and the checks that refuse an input or output before
 * any work, each reporting through RunReporter's fileFailed, outputFailed, log and tally.
 */
#include "model/runs/RunReporter.h"

#include <string_view>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"

std::string FileFailedLine(const std::string& path, const std::string& reason, const std::string& cause) {
    // The colon and cause are added only for a non-empty cause: reason "cannot write", path p and
    // cause "No space left on device" give "<time>: Error: cannot write p: No space left on
    // device" and CR LF.
    return TimestampText() + ": Error: " + reason + " " + path + (cause.empty() ? "" : ": " + cause) + "\r\n";
}

namespace {
// Why an input is not read at all, or nullptr.
const char* InputRefusal(const std::string& path) {
    // Checked before the NUL probe, so a path that names no regular file is refused without its
    // first block being read.
    if (IsIrregularFile(path)) return NotRegularFileReason;
    if (FirstBlockHoldsNul(path)) return BinaryFileReason;
    return nullptr;
}
}  // namespace

bool AcceptInputFile(const std::string& path, RunReporter& reporter) {
    const char* refusal = InputRefusal(path);
    if (!refusal) return true;
    reporter.fileFailed(path, refusal);
    return false;
}

namespace {
const char* ReadFailureReason(const ReadResult& read) {
    return read.fault == ReadResult::Fault::Changed ? ChangedWhileReadReason : "cannot read";
}

std::string ReadWarningText(const std::string& path, const ReadResult& read) {
    std::string text;
    if (read.textEndsAt >= 0) {
        // The byte that ended the text names the warning: NUL when it was zero, else 0x1A.
        text += TimestampText() + ": Warning: a " + (read.textEndByte == '\0' ? "NUL" : "0x1A") + " byte at offset " +
                std::to_string(read.textEndsAt) + " ends the text of " + path;
        // E.g. fileSize 100 and textEndsAt 60 add "its last 40 bytes are not read".
        if (read.fileSize > read.textEndsAt)
            text += ": its last " + std::to_string(read.fileSize - read.textEndsAt) + " bytes are not read";
        text += "\r\n";
    }
    if (read.crOnlyLineEnds)
        text += TimestampText() + ": Warning: the lines of " + path +
                " end with CR alone: the file reads as one line, one record named by its whole text\r\n";
    return text;
}
}  // namespace

bool ReportRead(const std::string& path, const ReadResult& read, RunReporter& reporter) {
    if (!read) {
        // No failure line when the run was cancelled or the reading was stopped; false either way.
        if (!reporter.cancelled() && read.fault != ReadResult::Fault::Stopped)
            reporter.fileFailed(path, ReadFailureReason(read));
        return false;
    }
    const std::string warnings = ReadWarningText(path, read);
    if (!warnings.empty()) {
        reporter.log(warnings);
        reporter.tally(path, FileEnd::Partly);
    }
    return true;
}

std::string GaveNothingLine(const std::string& path, const std::string& reason) {
    return TimestampText() + ": No output: " + reason + " " + path + "\r\n";
}

void RunReporter::outputFailed(const std::string& input, const std::string& output, const std::string& why) {
    // An empty why while the output names no regular file is logged as a refusal, not a write
    // failure.
    const bool refused =
        why == NotRegularFileReason || (why.empty() && IsIrregularFile(output, LinkUnderName::Replaced));
    log(refused ? FileFailedLine(output, NotRegularFileReason) : FileFailedLine(output, "cannot write", why));
    tally(input, FileEnd::Failed);
}

bool AcceptOutputFile(const std::string& input, const std::string& output, RunReporter& reporter) {
    if (!IsIrregularFile(output, LinkUnderName::Replaced)) return true;
    reporter.outputFailed(input, output, NotRegularFileReason);
    return false;
}

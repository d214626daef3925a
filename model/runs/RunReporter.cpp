#include "model/runs/RunReporter.h"

#include <string_view>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"

std::string FileFailedLine(const std::string& path, const std::string& reason) {
    return TimestampText() + ": Error: " + reason + " " + path + "\r\n";
}

bool AcceptInputFile(const std::string& path, RunReporter& reporter) {
    if (!IsIrregularFile(path)) return true;
    reporter.fileFailed(path, NotRegularFileReason);
    return false;
}

std::string GaveNothingLine(const std::string& path, const std::string& reason) {
    return TimestampText() + ": No output: " + reason + " " + path + "\r\n";
}

// A refused output is named with the words of a refused input.
static_assert(std::string_view(NotRegularFileReason) == NotRegularOutputReason);

void RunReporter::outputFailed(const std::string& input, const std::string& output, const std::string& reason) {
    const std::string why = !reason.empty()             ? reason
                            : RefusesOutputPath(output) ? std::string(NotRegularFileReason)
                                                        : std::string("cannot write");
    log(FileFailedLine(output, why));
    tally(input, FileEnd::Failed);
}

bool AcceptOutputFile(const std::string& input, const std::string& output, RunReporter& reporter) {
    if (!RefusesOutputPath(output)) return true;
    reporter.outputFailed(input, output, NotRegularFileReason);
    return false;
}

#include "model/runs/RunReporter.h"

#include "model/files/FileHelpers.h"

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

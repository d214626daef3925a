/*
 * Builds the file-failure line from the current time stamp, the reason and then the path.
 */
#include "model/RunReporter.h"

#include "model/FileHelpers.h"

std::string FileFailedLine(const std::string& path, const std::string& reason) {
    return TimestampText() + ": Error: " + reason + " " + path + "\r\n";
}

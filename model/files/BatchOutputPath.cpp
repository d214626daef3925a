/*
 * Drops the input's extension, keeping its folder, and appends the suffix.
 */
#include "model/files/BatchOutputPath.h"

#include "model/files/FileHelpers.h"

std::string BatchOutputPath(const std::string& inputPath, const std::string& suffix) {
    return PathWithoutExtension(inputPath, true) + suffix;
}

/*
 * Appends the suffix to the input path with its extension taken off.
 */
#include "model/BatchOutputPath.h"

#include "model/FileHelpers.h"

std::string BatchOutputPath(const std::string& inputPath, const std::string& suffix) {
    return PathWithoutExtension(inputPath, true) + suffix;
}

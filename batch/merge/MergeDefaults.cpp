/*
 * Works out what the merge window proposes when paths are added or the mode changes: an output
 * path built from the first path, a timestamp and the mode's suffix and, in concatenation mode, an
 * ID list read from one file. A folder is named by its own path and lends the names of one file
 * inside it; a file is named inside its own folder. A file is read for names only when its size is
 * within MaxViewFileSize, and a folder's file only when it is strictly below it.
 */
#include "batch/merge/MergeDefaults.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "model/files/BatchOutputPath.h"
#include "model/basics/CancelToken.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"

namespace {

// The file whose names a dropped folder proposes: its first FASTA file by name, else its first file.
std::optional<std::string> FirstFileOfFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Iteration stops at the first error, so a folder that cannot be listed gives no names and
    // thus no file to read.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // With an error code, is_directory reports false on failure, so an entry of unknown type
        // is kept as a file.
        if (!it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    if (names.empty()) return std::nullopt;
    // The sort is by byte order: "B.fas" comes before "a.fas".
    std::sort(names.begin(), names.end());
    const auto fasta =
        std::find_if(names.begin(), names.end(), [](const std::string& name) { return HasFastaExtension(name); });
    return folder + "/" + (fasta != names.end() ? *fasta : names.front());
}

}  // namespace

std::string MergeOutputSuffix(MergeMode mode) {
    return mode == MergeMode::ConcatenateByIds ? ".concatenated.fasta" : ".allMerged.fasta";
}

MergeProposal MergeDefaultOutput(std::string firstPath, MergeMode mode, const std::string& timestamp,
                                 const CancelToken* cancel) {
    MergeProposal proposal;
    const std::string suffix = MergeOutputSuffix(mode);
    std::optional<std::string> namesFrom;
    if (IsFolder(firstPath)) {
        proposal.outputPath = firstPath + "_" + timestamp + suffix;
        namesFrom = FirstFileOfFolder(firstPath);
        // Here the limit itself is too large: a folder's file is read only below it.
        if (namesFrom && FileSizeOrUnknown(*namesFrom) >= MaxViewFileSize) namesFrom.reset();
    } else {
        proposal.outputPath = MergeOutputForMode(firstPath, mode, timestamp);
        if (FileSizeOrUnknown(firstPath) <= MaxViewFileSize) namesFrom = firstPath;
    }
    if (mode == MergeMode::ConcatenateByIds)
        proposal.namesText = namesFrom ? RecordNamesText(*namesFrom, cancel).value_or(kNoNamesPrompt) : kNoNamesPrompt;
    return proposal;
}

std::string MergeOutputForMode(const std::string& firstListedPath, MergeMode mode, const std::string& timestamp) {
    return FolderOfPath(firstListedPath) + "/" + timestamp + MergeOutputSuffix(mode);
}

#pragma once
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "model/runs/RunTally.h"
#include "support/TempFolder.h"

// The regular files of a folder whose names start with prefix, but for skipped, with their bytes:
// what a run left of the outputs named after one input.
inline std::map<std::string, std::string> FilesNamed(const std::string& folder, const std::string& prefix,
                                                     const std::string& skipped) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.is_regular_file() && name.starts_with(prefix) && name != skipped)
            files[name] = ReadBytes(entry.path());
    }
    return files;
}

// Whether the run counted the file for its ending (failed or gave nothing).
inline bool Tallied(const RunTally& tally, const std::string& path) {
    return std::any_of(tally.files().begin(), tally.files().end(),
                       [&](const auto& file) { return file.first == path; });
}

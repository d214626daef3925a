/*
 * Turns the paths of one drop into an ordered list of steps for a file list: an existing folder
 * becomes one Append per file in it, any other path one Append of itself, and a path with a FASTA
 * name adds a TickLastItem step after its Appends, so the steps only make sense applied in their
 * given order.
 */
#include "ui/toolwindow/DroppedPaths.h"

#include <algorithm>
#include <filesystem>

#include "model/files/FileHelpers.h"

namespace {
std::vector<std::string> FilesOfFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An unreadable folder or a failing step ends the listing with the names gathered so far;
    // nothing is thrown.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a folder and is listed.
        if (it->is_directory(typeError)) continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsExistingFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
}  // namespace

std::vector<DropStep> ExpandDroppedPaths(const std::vector<std::string>& droppedPaths) {
    std::vector<DropStep> steps;
    for (std::string path : droppedPaths) {
        if (path.empty()) continue;
        StripTrailingBackslash(path);  // "/data/" lists "/data/a.fas", not "/data//a.fas"
        // A path that stripping leaves empty is not looked up as a folder.
        if (!path.empty() && IsExistingFolder(path)) {
            for (const std::string& name : FilesOfFolder(path))
                steps.push_back({DropStep::Kind::Append, path + "/" + name, HasFastaExtension(name)});
        } else {
            steps.push_back({DropStep::Kind::Append, path, false});
        }
        // Dropping the file "x.fas" gives an unticked Append, then this tick of it; a folder named
        // "y.fa" ticks whatever item is last after its files were appended.
        if (HasFastaExtension(path)) steps.push_back({DropStep::Kind::TickLastItem, {}, true});
    }
    return steps;
}

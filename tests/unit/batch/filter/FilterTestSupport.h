#pragma once
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// Log text with every time stamp replaced by "T", so runs can be compared line by line.
inline std::string WithoutTimes(const std::string& log) {
    static const std::regex stamp("[0-9]{4}(-[0-9]{2}){5}");
    return std::regex_replace(log, stamp, "T");
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

/*
 * Splits '/'-separated paths into folder, file name and extension by the last '/' and the last '.'
 * in the name. Each function works on the bytes alone and never touches the file system.
 */
#include "model/FileHelpers.h"

void StripTrailingBackslash(std::string& path) {
    // Only one '/' goes: "a//" becomes "a/", and "/" becomes "".
    if (!path.empty() && path.back() == '/') path.pop_back();
}

std::string FileExtension(const std::string& path) {
    const std::string name = FileNameOfPath(path);
    const auto dot = name.rfind('.');
    // For example, "/d/x.tar.gz" gives ".gz", and "/d.v/x" gives "" because only the name is
    // searched.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PathWithoutExtension(const std::string& path, bool keepFolder) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // For example, "/d/x.fa" gives "/d/x", or "x" when keepFolder is false.
    if (dot != std::string::npos) name.resize(dot);
    return keepFolder ? folder + name : name;
}

std::string FileNameOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    // For example, "/x" gives "" and "a/b/" gives "a/b".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

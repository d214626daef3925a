#pragma once
#include <string>

// Path helpers. The separator is '/'; texts are bytes.

// Removes one trailing '/' in place, when there is one.
void StripTrailingBackslash(std::string& path);
// Extension of the file name including its dot (".fasta"); "" when the last segment has no '.'.
std::string FileExtension(const std::string& path);
// The file name up to its last '.', preceded by the folder part (up to and including the last '/')
// when keepFolder is true.
std::string PathWithoutExtension(const std::string& path, bool keepFolder = true);
// Text after the last '/'; the whole path when it has none.
std::string FileNameOfPath(const std::string& path);
// Text before the last '/'; "" when there is none.
std::string FolderOfPath(const std::string& path);

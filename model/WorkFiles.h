#pragma once
#include <string>

class SequenceSet;

// The editor's analyses read its text as a file, as the sequence set and the one-line reader do.
// Each call writes the text under its work-file name into a private folder of its own under the
// work folder, so two editors (or two calls) never share a file, and removes the folder when done,
// also after a failure. error receives "Error: cannot write " + path when the file cannot be written,
// "Error: cannot read " + path when it cannot be read back.

// The text as a loaded set; false, with error set, when it could not be written or read back.
[[nodiscard]] bool LoadTextThroughWorkFile(const std::string& workFolder, const std::string& text, const char* fileName,
                                           SequenceSet& set, std::string& error);

#pragma once
#include <optional>
#include <string>

class CancelToken;

enum class MergeMode { ConcatenateByIds, MergeAll };

// The text the ID list gets when the first file is too large to read its names from.
inline constexpr const char* kNoNamesPrompt = "Please input your IDs to concatenated.\r\n";

// ".concatenated.fasta" or ".allMerged.fasta".
std::string MergeOutputSuffix(MergeMode mode);

// What the window proposes when files are added: the output path, and in concatenation mode the ID
// list, filled from the first added file.
struct MergeProposal {
    std::string outputPath;
    std::optional<std::string> namesText;  // concatenation mode only
};

// For the first path of an add or a drop, with the timestamp of now. A file proposes
// <its folder>/<timestamp><suffix> and its names when it has at most 30,000,000 bytes. A folder
// proposes <folder>_<timestamp><suffix> and the names of its first FASTA file (by name; the first file
// when none has a FASTA name) when that has fewer than 30,000,000 bytes. Otherwise, and when that file
// cannot be read, the ID list gets kNoNamesPrompt.
MergeProposal MergeDefaultOutput(std::string firstPath, MergeMode mode, const std::string& timestamp,
                                 const CancelToken* cancel = nullptr);

// The output path a change of mode proposes: the folder of the first listed file, the timestamp and
// the mode's suffix.
std::string MergeOutputForMode(const std::string& firstListedPath, MergeMode mode, const std::string& timestamp);

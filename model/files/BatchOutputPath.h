#pragma once
#include <cstdint>
#include <string>

// Largest file (bytes) that a tool window previews or opens in the editor from its list.
inline constexpr std::int64_t MaxViewFileSize = 30'000'000;

// Output name of a batch feature: the input path without its extension, folder kept, plus the
// feature's fixed suffix ("/data/gene1.fasta", ".trimC.fasta" -> "/data/gene1.trimC.fasta").
std::string BatchOutputPath(const std::string& inputPath, const std::string& suffix);

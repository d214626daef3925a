#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "batch/align/AlignmentTrimming.h"

// The engine behind both trimming modes. Codon mode and site mode differ only in these rules; the
// measure, the cutoff estimate, the masking walk and the output are shared.
struct TrimmingRules {
    int step = 3;                       // letters per step of every walk, and per drawn unit
    double scanUnitThreshold = 0.65;    // three-letter units narrowing a failed scan window
    bool narrowingBoundedByWindow = false;  // site mode: at most W - 2 narrowing steps per side
    bool requireCodonLength = true;     // "Not codon alignment" when the length is not a multiple of 3
    const char* writtenText = "; Done!";
    const char* unitName = "codon";     // for the log when nothing can be drawn
};

// Views of the records the engine reads; it never changes them.
struct AlignmentRecords {
    std::vector<std::string_view> names;     // whole names
    std::vector<std::string_view> residues;  // as loaded
};

TrimmingResult TrimAlignment(const AlignmentRecords& records, const std::string& outputPath,
                             const TrimmingParameters& parameters, const TrimmingRules& rules,
                             TrimmingRandom& random, const TrimmingCancelCheck& cancelled);

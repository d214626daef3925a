#pragma once
#include <string>
#include <vector>

#include "model/runs/ExternalAligners.h"
#include "model/runs/RunReporter.h"

struct FormatRunOptions {
    std::vector<std::string> paths;    // the ticked files, in list order, read when Run was pressed
    std::vector<PrankFormat> formats;  // the ticked formats, in the order phylipi, phylips, paml, nexus
    std::string workFolder;            // a copy of the work folder, taken when the run starts
};

// Converts every file to every ticked format with PRANK, format by format: one log item per
// conversion (time + "::[format]::" + file name), the output listed when PRANK wrote it, and a
// "Failed" item when it did not. NEXUS outputs lose their single quotes (RemoveNexusQuotes: a name's
// own apostrophe stays).
void ConvertAlignmentFormats(const FormatRunOptions& options, RunReporter& reporter);

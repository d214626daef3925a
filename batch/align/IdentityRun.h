#pragma once
#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// The identity table's header; the window writes it once, when the table is empty.
inline constexpr const char* IdentityTableHeader = "File\tMin. identity\tMax. identity\tMean pair-wise identity\r\n";

// Appends one row per file to the identity table (through the log): the file name without folder
// and extension, the lowest, highest and mean pair score, each followed by a TAB, and CR LF. A score
// that cannot be computed (fewer than two records, an unreadable file) is "NA".
void EstimateAlignmentIdentity(const BatchItems& items, RunReporter& reporter);

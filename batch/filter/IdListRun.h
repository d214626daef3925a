#pragma once
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// What the "Based on ID" page's Run takes, read from its units when Run was pressed.
struct IdListOptions {
    BatchItems items;
    std::string idList;              // the ID box's text: one name a line, CR LF
    bool reverseComplement = false;  // "Reverse complementary"
    bool remove = false;             // "Remove"; otherwise "Extraction"
};

// Where a file's extract or removal goes beside it.
std::string IdListOutputPath(const std::string& input, bool remove);

// For each file: extracts the records named in the list into <file>.extract.fasta, or writes the
// others into <file>.removed.fasta, streaming the file, and lists the output. Reports per match the
// found/total count as progress and one log line, and the header line being examined as the detail.
// A file that cannot be read or an output that cannot be written is reported with fileFailed and not
// listed; a file that leaves nothing to write (no name found, every record removed) gives no output
// and counts as a file that gave nothing. The old output then stays as it was. A cancel stops at once
// and leaves no part-written output.
void ExtractOrRemoveByIds(const IdListOptions& options, RunReporter& reporter);

#pragma once
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// The length filter and the two checks for suspicious records.

// The log's first line, which the window puts there when the length filter starts.
inline constexpr const char* LengthFilterLogHeader = "Time\tFileName\tBadIDs";

struct LengthFilterOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    bool useMinimum = true;
    long long minimum = 150;  // kept when length >= minimum
    bool useMaximum = true;
    long long maximum = 15000;    // kept when length <= maximum (inclusive, whatever the caption says)
    bool countNonGapOnly = true;  // '-' neither counted nor written
};

// "<file without extension>.lenflt.fasta" beside the input.
std::string LengthFilterOutputPath(const std::string& input);

enum class LengthFilterEnd { Completed, RangeNotSet, Cancelled };

// Writes the records of each ticked file whose length lies within the bounds to
// LengthFilterOutputPath, streaming: a header is any line holding '>', a record's residues are its
// following lines joined as read (blanks kept), without '-' when countNonGapOnly. Per file the log
// gets CR LF, the timestamp, the file's name and ": ", then each dropped record's header line
// followed by "," (the first 10,000 of them; then "... and N more"); progress shows kept of judged.
// An unreadable file (a FIFO or a device is not read) is reported as failed and gets no output; an
// output appears only whole, and never empty (a file with no record kept gives nothing). A cancel is
// heeded inside a file too and leaves that file without output (Cancelled). Memory holds a line, never
// a record. Neither bound set: nothing is read or written (RangeNotSet).
LengthFilterEnd FilterByLength(const LengthFilterOptions& options, RunReporter& reporter);

// The alignment check: per file its record count, alignment length, gap-free block length, mean pair
// score ("NA" when it cannot be computed) and the records whose removal lengthens the block most.
// Ends with the status "Info: Filtration Completed!" unless cancelled; false when cancelled.
bool ReportBadAlignedSequences(const BatchItems& items, RunReporter& reporter);

// The length check: per file its record count and the records too short by the Grubbs test. A file
// is read for its records' lengths, never held whole. False when cancelled.
bool ReportTooShortSequences(const BatchItems& items, RunReporter& reporter);

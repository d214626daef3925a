#pragma once
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

class CancelToken;

// Cutting the gap columns of alignments: every column whose share of '-' is over a threshold, or
// only such columns at the two ends, is removed, or the gaps are replaced by 'N', or both.

enum class GapCutMode { Remove = 1, ReplaceWithN = 2, RemoveThenReplace = 3 };
enum class GapRegion { AllColumns, Ends };

// What the files are named after: the input without its extension plus ".cut.all.fasta" or
// ".cut.end.fasta".
std::string GapCutOutputPath(const std::string& input, GapRegion region);

// The threshold box: empty means 0.25, otherwise its leading number (none gives 0).
float GapThresholdFromText(const std::string& text);

// Changed: the input changed (size or modification time) while it was read. NotAligned: its records
// differ in length, so it is no alignment and has no columns to judge.
enum class GapCutStatus { Written, Unreadable, Changed, NoColumns, NotAligned, Unwritable, Cancelled };

struct [[nodiscard]] GapCutOutcome {
    GapCutStatus status = GapCutStatus::Unreadable;
    long long records = 0;
    long long columns = 0;         // the alignment's length: that of its first record
    long long removedColumns = 0;  // Remove modes
    long long replacedGaps = 0;    // Replace modes
    // NotAligned: the first record whose length differs from the first record's (its name, or "record
    // <n>" without one), and its length.
    std::string unequalRecord;
    long long unequalLength = 0;
    std::string writeFailure;  // Unwritable: the writer's Error()
};

// Reads the alignment at input (lines before the first '>' line skipped; a '>' line is kept
// exactly as read; residue lines lose their blanks), cuts it and writes it whole to output, each
// record as its header line and its residues on one line, CR LF. A column is over the threshold when
// its share of records holding '-' there exceeds it by more than 1e-7 (a share equal to it stays).
// Columns are removed by position, so letters such as '*' are never touched. Nothing is written for
// an unreadable file, one without records or whose first record is empty, one whose records differ in
// length (no alignment), or when cancelled; an existing output stays as it was then.
//
// All columns: every column of the first record's length that is over the threshold goes; the
// replacing turns every '-' of every record into 'N'.
GapCutOutcome CutGapColumnsAll(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                               const CancelToken* cancel = nullptr);
// Ends only: from the first column on while columns are over the threshold, and from the last column
// back while they are; the replacing turns only each record's leading and trailing runs of '-'
// into 'N' (inner gaps stay).
GapCutOutcome CutGapColumnsAtEnds(const std::string& input, const std::string& output, float threshold, GapCutMode mode,
                                  const CancelToken* cancel = nullptr);

struct GapCutOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    float threshold = 0.25f;
    GapRegion region = GapRegion::Ends;
    GapCutMode mode = GapCutMode::RemoveThenReplace;
};

// Cuts each ticked file into GapCutOutputPath beside it, logging the timestamp and path of each
// file, and lists each output written; progress counts the files. A file that cannot be read, holds
// no alignment (no record, an empty first record, records of different lengths) or whose output cannot
// be written is reported as failed and skipped, an older output kept. Ends with the
// status "Info:  Cut alignment completed!" unless cancelled; false when cancelled.
bool CutGapColumns(const GapCutOptions& options, RunReporter& reporter);

#pragma once
#include <functional>
#include <string>

#include "model/sequences/SequenceSet.h"

class RunReporter;

// How a run's reading of one file record by record ended.
enum class RecordStreamEnd {
    Complete,    // every record was handed on
    Unreadable,  // the file could not be opened, a read failed part way or the file changed meanwhile
    Cancelled,   // the run was cancelled between two records
    Stopped,     // onRecord asked to stop (its output failed)
};

// The one way a run works through a file record by record: each record, in file order and read by the
// rule of ReadFastaRecords, goes to onRecord, which returns false to stop. The run's cancel is asked
// before every record after the first, and its token between reads, so a cancel also ends the reading
// of one huge record or of a file without any. Memory holds one record, however large the file.
// read, when given, receives how the reading went, for ReportRead: why it failed (a file that changed
// while it was read is Unreadable here), or the warnings of a file that was read.
[[nodiscard]] RecordStreamEnd StreamRecords(const std::string& path, const RunReporter& reporter,
                                            const std::function<bool(const SequenceRecord&)>& onRecord,
                                            ReadResult* read = nullptr);

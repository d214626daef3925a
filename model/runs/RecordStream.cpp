/*
 * Reads one file's records through ReadFastaRecords, hands each to onRecord and turns how the
 * reading ended into a RecordStreamEnd.
 */
#include "model/runs/RecordStream.h"

#include "model/runs/RunReporter.h"

RecordStreamEnd StreamRecords(const std::string& path, const RunReporter& reporter,
                              const std::function<bool(const SequenceRecord&)>& onRecord, ReadResult* readResult) {
    bool first = true;
    bool cancelled = false;
    bool stopped = false;
    const ReadResult read = ReadFastaRecords(
        path,
        [&](SequenceRecord&& record) {
            // The first record always goes on, so cancel is asked only between records; a cancel
            // seen here ends the reading as Cancelled.
            if (!first && reporter.cancelled()) {
                cancelled = true;
                return false;
            }
            first = false;
            stopped = !onRecord(record);
            return !stopped;
        },
        reporter.cancelToken());
    if (readResult) *readResult = read;
    // The token also stops the reading inside a record, or in a file without any.
    if (cancelled || (!read && reporter.cancelled())) return RecordStreamEnd::Cancelled;
    if (!read) return RecordStreamEnd::Unreadable;
    return stopped ? RecordStreamEnd::Stopped : RecordStreamEnd::Complete;
}

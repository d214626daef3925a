/*
 * Reads the record names of a FASTA file in two ways: PreviewItemNames reads a file within the
 * size limit at once and sorts the outcome into a kind, while StreamRecordNames walks the header
 * lines of a file of any size and hands the names to the reporter in batches of fifty, checking
 * for cancellation between lines.
 */
#include "ui/toolwindow/ItemPreview.h"

#include <filesystem>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"

ItemPreview PreviewItemNames(const std::string& path, const CancelToken* cancel) {
    ItemPreview preview;
    // Only a regular file is read: a FIFO or a device named like a FASTA file shows nothing.
    if (!HasFastaExtension(path) || IsIrregularFile(path)) return preview;
    // Above the limit nothing is read; the box gets only the note.
    if (FileSizeOrUnknown(path) > MaxViewFileSize) {
        preview.kind = ItemPreview::Kind::TooLarge;
        preview.text = kPreviewSkippedText;
        return preview;
    }
    // No names (the read failed) leaves the text empty.
    if (std::optional<std::string> names = RecordNamesText(path, cancel)) {
        preview.kind = ItemPreview::Kind::Names;
        preview.text = std::move(*names);
    } else {
        preview.kind = ItemPreview::Kind::Unreadable;
    }
    return preview;
}

bool StreamRecordNames(const std::string& path, RunReporter& reporter) {
    constexpr int kBatch = 50;
    std::string batch;
    int inBatch = 0;
    bool stopped = false;
    // Only header lines are ever held: a file larger than memory streams through.
    const bool read = ForEachLineStartingWith(
        path, '>',
        [&](std::string_view line) {
            // Checking here stops before the next name is added, and stopped keeps the last
            // partial batch from being logged.
            if (reporter.cancelled()) {
                stopped = true;
                return false;
            }
            batch += TrimBlanks(line.substr(1));
            batch += "\r\n";
            if (++inBatch == kBatch) {
                reporter.log(std::move(batch));
                batch.clear();
                inBatch = 0;
            }
            return true;
        },
        [&] { return stopped = stopped || reporter.cancelled(); });
    // With 120 names the reporter gets 50, 50 and then these 20; after a cancel the unlogged
    // remainder is dropped.
    if (!batch.empty() && !stopped) reporter.log(std::move(batch));
    // True means the file could be read, even when a cancel ended it early.
    return read;
}

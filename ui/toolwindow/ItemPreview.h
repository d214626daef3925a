#pragma once
#include <string>

#include "model/runs/RunReporter.h"

class CancelToken;

// What selecting a listed file shows in a window's preview box.
struct ItemPreview {
    enum class Kind {
        NotFasta,    // the file name's extension lacks ".fa": the box stays empty
        TooLarge,    // above MaxViewFileSize: the box says so and the Show button streams the names
        Names,       // every whole record name followed by CR LF
        Unreadable,  // a FASTA name within the limit that cannot be read: the box stays empty
    };
    Kind kind = Kind::NotFasta;
    std::string text;
};

inline constexpr const char* kPreviewSkippedText = "Preview skipped for large file (> 30Mb)";

// The preview of one file: its record names when it is a FASTA file within the size limit. Stops
// early (with the names read so far) when cancel is set.
ItemPreview PreviewItemNames(const std::string& path, const CancelToken* cancel = nullptr);

// The Show button's listing, for files of any size: reads the file line by line without loading it,
// and for every line that begins with '>' collects the line without its leading '>', trimmed of blanks,
// plus CR LF. Every 50 names the collected text goes to reporter.log, the rest at the end.
// Stops between lines when the run is cancelled. False when the file cannot be read.
[[nodiscard]] bool StreamRecordNames(const std::string& path, RunReporter& reporter);

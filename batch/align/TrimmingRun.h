#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// The Align window's trimming run: every ticked alignment is trimmed in codon or site mode and
// written next to it as name.trimC.fasta or name.trimD.fasta, with one log line per file.

enum class TrimmingMode { Codon, Site };

// The trimming page's options as Run reads them.
struct TrimmingRunOptions {
    BatchItems items;                         // the ticked rows of the file list
    TrimmingMode mode = TrimmingMode::Codon;  // 单选框Codon selected: Codon; else (单选框DNA) Site
    int windowLength = 21;                    // W: leading number of 组合框1's selected item
    int gapWindowLength = 21;                 // G: leading number of 组合框2's selected item
    std::string format = "Fasta";             // 组合框3's selected item text
    bool keepBoth = true;                     // 组合框4's selected item text is "Yes"
    std::string repeatsText = "1000";         // 编辑框2's text as typed: the run reads R from it
    std::optional<std::uint64_t> seed;        // fixes the draws (tests); otherwise drawn from the system
    std::function<std::string()> timestamp;   // time of a log line; TimestampText() when empty
};

// The log's first line. The window empties its log box before it starts the run; the run then logs
// this header, and per file: time, ": ", file name, four blanks, the result and CR LF.
inline constexpr const char* TrimmingLogHeader = "Time File SimCutoff State\r\n";

// The cutoff never goes below this floor; it is not an option of the page.
inline constexpr float TrimmingFloor = 0.4f;

// Output file of a run over `inputPath`.
std::string TrimmingOutputPath(const std::string& inputPath, TrimmingMode mode);

// Runs over options.items in order. Only files actually written are reported by outputAdded.
// Status: "Info: Alignment trimming start!" at the start; the completion status and message are the
// window's. Stops between files and inside the engine when the reporter is cancelled.
void TrimAlignments(const TrimmingRunOptions& options, RunReporter& reporter);

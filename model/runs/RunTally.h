#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/runs/RunReporter.h"

// The files of a run that did not work, as its reporter was told (fileFailed, tally): each once, in
// the order first named; a file named more than one way counts by the heaviest (failed, then gave
// nothing, then did not fully work). The files of the run that are not here worked. A run's ending is made from it
// (EndingText), so no window counts on its own.
class RunTally {
public:
    void add(const std::string& path, FileEnd end);

    std::size_t size() const { return files_.size(); }
    bool empty() const { return files_.empty(); }
    std::size_t count(FileEnd end) const { return counts_[static_cast<int>(end)]; }
    std::size_t failedCount() const { return count(FileEnd::Failed); }
    std::size_t gaveNothingCount() const { return count(FileEnd::GaveNothing); }
    // The files and how each ended, in the order first named.
    const std::vector<std::pair<std::string, FileEnd>>& files() const { return files_; }

private:
    std::vector<std::pair<std::string, FileEnd>> files_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t counts_[3] = {};  // by FileEnd
};

// What an ending counts and where the details are: files and the log for a batch run.
struct EndingTerms {
    const char* what = "The run";  // the work, as the ending names it when files did not work: "Alignment"
    const char* noun = "file";     // one of the things counted; with "s" many of them
    const char* details = "the log";
    const char* nothing = "No file is ticked; nothing was written.";  // the whole ending when there were none
};

// How many of a run's `ticked` files did not work, e.g. "2 of 20 files failed or gave no output: see
// the log." (only the ways they ended: "failed", "gave no output", "did not fully work"); "" when all
// worked.
// Paths named beside the ticked files (an output that could not be written) count among them, never
// above their number.
std::string ShortfallSentence(const RunTally& tally, std::size_t ticked, const EndingTerms& terms = {});

// A run's ending text (a message box): the text as it is when every ticked file worked; otherwise no
// word of success but what did not work, e.g. "Alignment failed for 3 of 3 files: see the log."
// (terms.what, then the ways and the count as in ShortfallSentence). With nothing ticked nothing
// worked: the ending is terms.nothing alone, never the text of a run that did its work.
std::string EndingText(const std::string& text, const RunTally& tally, std::size_t ticked,
                       const EndingTerms& terms = {});

// The same ending for a status line, whose texts say what they are: the text as it is when every
// ticked file worked, otherwise the ending text after EndingTitle and a blank.
std::string EndingStatusText(const std::string& text, const RunTally& tally, std::size_t ticked,
                             const EndingTerms& terms = {});

// What an ending that is no success is titled: "Error:" when a file failed or gave no output,
// "Warning:" when every file gave its output and some did not fully work; "" when all worked.
std::string EndingTitle(const RunTally& tally);

// What the log gets at the end of a run with files that did not work: the time, the shortfall
// sentence, then one line per file ("    failed: <path>", "    gave no output: <path>" or "    did not
// fully work: <path>"), CR LF lines; with nothing ticked the time and terms.nothing; "" when all worked.
std::string EndingLogText(const RunTally& tally, std::size_t ticked, const std::string& timestamp,
                          const EndingTerms& terms = {});

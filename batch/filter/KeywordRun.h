#pragma once
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// What the "Based on keywords" page's Run takes, read from its units when Run was pressed.
struct KeywordOptions {
    BatchItems items;
    std::string keywordList;  // the keyword box's text: one keyword a line, CR LF
    bool combined = false;    // "all keywords together"; otherwise one file per keyword
};

struct KeywordRunResult {
    bool noKeyword = false;  // nothing was done
};

inline constexpr const char* kNoKeywordStatus = "Info:    Warning! No keyword provided!";

// Where one keyword's records of a file go: <file>.class.<keyword>.fasta, the keyword as the scan
// takes it (trimmed of blanks, one leading '>' dropped) with every '/' and '\' turned into '_', so
// the file stays in the input's folder.
std::string KeywordOutputPath(const std::string& input, const std::string& keyword);
// The file that holds every keyword's records of a file in the combined mode.
std::string CombinedKeywordOutputPath(const std::string& input);

// For each file and each keyword in list order: the records whose header line contains the keyword,
// ASCII case ignored, into a file of its own, listed as soon as it is written; in the combined mode
// they all go, keyword after keyword, into the one combined file, which is listed after the file's
// last keyword (no per-keyword file is made). Progress counts the keywords done over the run.
// Unreadable inputs and unwritable outputs are reported with fileFailed and not listed; a keyword in
// no header gets no file, and a file in which no keyword is found gives nothing. A cancel leaves no
// part-written file.
KeywordRunResult ClassifyByKeywords(const KeywordOptions& options, RunReporter& reporter);

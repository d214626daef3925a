#pragma once
#include <optional>
#include <string>

#include "analysis/codeml/CodemlControlFile.h"
#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// One batch of codeml runs over FASTA alignments that share one tree, and its result table.
struct CodemlBatchOptions {
    BatchItems items;        // the ticked alignments, read when Run was pressed
    std::string treeText;    // the tree box's text (CR LF lines, '#' note lines allowed)
    std::string tempFolder;  // the program's work folder; the batch works in its "paml_out"
    std::string outputPath;  // where the result table goes
    std::string program;     // codeml
    CodemlSettings settings;
};

// codeml under the program folder.
std::string CodemlProgram();
// What MissingProgram says when codeml cannot be run at program (Debian's paml package puts it in
// /usr/lib/paml/bin); nothing when it can.
std::optional<std::string> MissingCodeml(const std::string& program);

// Files of one batch. The work folder keeps, per input name (its file name without extension),
// <name>.paml and per run N (0 single, 1 null, 2 alternative) <name>.N.ctl, <name>.N.mlc and the
// marker <name>.N.ok that lets a later batch skip the run.
std::string CodemlTreeFile(const std::string& tempFolder);    // <temp>/_2codeml.tre
std::string CodemlWorkFolder(const std::string& tempFolder);  // <temp>/paml_out
std::string CodemlWorkBase(const std::string& workFolder, const std::string& input);
std::string CodemlRunFile(const std::string& base, CodemlRunKind kind, const std::string& extension);

// Why a batch is refused before anything starts, or nothing when it may run: no ticked file, no
// codeml, no tree in the tree text. A missing codeml is also named for the log.
struct CodemlRefusalReason {
    std::string status;
    std::optional<std::string> missingProgram;  // "codeml was not found at <path> (install the package paml)"
};
std::optional<CodemlRefusalReason> CodemlRefusal(const CodemlBatchOptions& options);

struct [[nodiscard]] CodemlBatchResult {
    bool cancelled = false;
    bool tableWritten = false;
    bool anyResult = false;  // some input has the results of all its runs: the table has a row of values
    int failedRuns = 0;      // runs that left no result (each one is in the log)
};

// Writes each input as PAML sequential, runs codeml once (single run) or twice (null and alternative
// run, model 2) and writes the table of results to outputPath.
// - codeml starts in a private folder of the work folder with names of its own there, so no path
//   reaches it with a blank (it reads a value only up to its first blank), and the files it drops
//   beside itself (rst, rub, 2NG.*) never mix between runs.
// - A run counts only when its result file holds a log-likelihood (codeml exits 0 when it fails):
//   then the result is moved to <name>.N.mlc and the marker is written. A failed run leaves neither,
//   is logged with its reason and runs again in the next batch.
// - The marker holds the run's control text and fingerprints of its alignment and tree, so a run is
//   skipped only when nothing it depends on has changed since.
// - Each input's table row is read right after its own runs, so two inputs of the same file name in
//   different folders each get their own values.
// - An input whose run failed counts as a failed file; the log names codeml's own last line (such as
//   "Species dog?") as the reason.
// - A cancel kills codeml's process group and ends the batch without a table; the table is written
//   whole or not at all, and not at all when no input has a result (an older table then stays).
CodemlBatchResult RunCodemlBatch(const CodemlBatchOptions& options, RunReporter& reporter);

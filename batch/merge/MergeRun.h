#pragma once
#include <string>
#include <vector>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

struct MergeOptions {
    BatchItems items;        // the ticked files in list order, read when Run was pressed
    std::string outputPath;  // the output box, blanks trimmed
    std::string namesText;   // concatenation only: the ID list box, one name per line
};

// What a merge run came to: the output was written whole, or nothing was written and problem says
// why in one sentence (the result box holds the details per file).
struct MergeResult {
    bool written = false;
    std::string problem;
    // A written output's caveat for the ending, "" for none: the concatenated records differ in length.
    std::string note;
};

// The names of an ID list, one per line (LF or CR LF), each trimmed of blanks with one leading '>'
// dropped, as a FASTA header becomes a record name. Blank lines are no names. A name listed again is
// kept once, at its first place; repeated receives each later repetition.
std::vector<std::string> ConcatenationNames(const std::string& namesText, std::vector<std::string>* repeated = nullptr);

// For every name of the ID list, one record whose residues are that name's residues from each ticked
// file in list order (the first record of a file with exactly that name; a file without it adds
// nothing), wrapped at 60 letters: ">" name CR LF, the wrapped residues, CR LF. The result box (the
// reporter's log) gets, per file, the names it lacks and the repeated names it holds, then the names
// found in no file, then one line per name: the name, TAB, its residue count, then a warning when the
// records differ in length (the result's note then says so for the ending). A file that adds nothing
// (none of the names in it) counts as a file that gave nothing in the run's ending, one that lacks
// some of the names as one that did not fully work.
// The output is written whole or not at all: nothing is written when a ticked file cannot be read,
// the output cannot be written or the run is cancelled.
MergeResult ConcatenateByIds(const MergeOptions& options, RunReporter& reporter);

// The ticked files' bytes one after the other, each followed by CR LF, into the output; written whole
// or not at all, as ConcatenateByIds. A file without a FASTA record fails and adds nothing.
MergeResult MergeAllFiles(const MergeOptions& options, RunReporter& reporter);

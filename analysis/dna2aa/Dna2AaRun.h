#pragma once
#include "model/runs/BatchItems.h"
#include "model/sequences/GeneticCode.h"
#include "model/runs/RunReporter.h"

struct Dna2AaOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    GeneticCodeSelector code = 0;
};

// Translates every record of each file with one genetic code into <file without extension>.aa.fasta
// beside it, record by record as the file is read. A file that cannot be read, holds no record or
// whose output cannot be written is logged and skipped (no output is written or listed for it). A
// record whose letters are mostly not nucleotides is translated all the same and named in a warning,
// and its file counts as one that did not fully work. RNA translates as its DNA would (U read as T).
// The run checks for a cancel before each file and between records; a file cut short by a cancel
// leaves no output.
void TranslateFiles(const Dna2AaOptions& options, RunReporter& reporter);

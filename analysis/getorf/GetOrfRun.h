#pragma once
#include <string>

#include "model/runs/BatchItems.h"
#include "model/sequences/GeneticCode.h"
#include "model/runs/RunReporter.h"

// What the ORF file holds per record.
enum class OrfKind { Longest = 1, All = 2 };

struct GetOrfOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    GeneticCodeSelector code = 0;
    long long minLength = 90;  // nucleotides
    OrfKind kind = OrfKind::Longest;
};

// Writes the ORFs of each file, both strands searched, into <file without extension>.orf.fasta beside
// it: per record the longest ORF of at least minLength nucleotides (an empty line when there is none)
// or every such ORF. A file that cannot be read or an output that cannot be written is logged and
// skipped; an output appears only when whole. A file in which no record has such an ORF gives
// nothing: no output is written (an older one stays) and the file is counted for the ending. A record
// whose letters are mostly not nucleotides is searched all the same and named in a warning, and its
// file counts as one that did not fully work. RNA is searched as its DNA would be (U read as T). Each
// file is read twice, record by record, never held whole: once to count its records, then to search
// them. The run checks for a cancel before each file and between records; a cancel inside a file
// leaves its output as it was. After each record it reports progress(i, Count) of the file in hand.
void FindOrfsInFiles(const GetOrfOptions& options, RunReporter& reporter);

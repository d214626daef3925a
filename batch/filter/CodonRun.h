#pragma once
#include <array>
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

// What the "Based on Codon" page's Run takes, read from its units when Run was pressed.
struct CodonOptions {
    BatchItems items;
    std::array<bool, 3> positions = {true, true, true};  // "1st position:", "2nd position:", "3rd position:"
};

// Where the letters at codon position 1, 2 or 3 of a file go: <file>.codon1.fasta and so on.
std::string CodonOutputPath(const std::string& input, int position);

// For each file: the letters at each ticked codon position of every record (whole codons only),
// each position into its own file beside the input. The outputs are not listed. The file is read
// record by record, so it is never held whole. The position files of one input change together:
// a file that cannot be read or holds no record, or outputs of which one cannot be written, leave
// all of them as they were, and are reported with fileFailed.
void ExtractCodonPositions(const CodonOptions& options, RunReporter& reporter);

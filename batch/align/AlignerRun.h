#pragma once
#include <optional>
#include <string>

#include "model/runs/BatchItems.h"
#include "model/runs/ExternalAligners.h"
#include "model/runs/RunReporter.h"

struct AlignFilesOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    Aligner aligner = Aligner::Muscle;
    PrankMode prankMode = PrankMode::Dna;
    std::string workFolder;  // a copy of the work folder, taken when the run starts
};

// Aligns each file with the chosen aligner into <file without extension>.<aligner>.fasta (PRANK:
// .prank.best.fasta), showing the aligner's console output in the log as it comes. A file whose
// output exists already is skipped ("Aligned before!"); a failed run leaves no output and is logged.
// A file whose records are names alone gives nothing: no aligner is run, and the file is counted.
void AlignFiles(const AlignFilesOptions& options, RunReporter& reporter);

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/runs/RunReporter.h"

// One pair of the two lists: an amino-acid alignment and the unaligned coding sequences of the same
// records. index is the row of the pair in both lists.
struct Aa2DnaPair {
    int index = 0;
    std::string protein;
    std::string coding;
};

struct Aa2DnaOptions {
    std::vector<Aa2DnaPair> pairs;  // the ticked pairs, read when Run was pressed
    int pairCount = 0;              // every pair of the lists, ticked or not
};

// Why the two lists cannot be run, or "" when they can: "Error! The file numbers are not equal!"
// when the lists differ in length, "Error! The files are same!" when the first files of both lists
// hold the same bytes (a file that cannot be read counts as empty, so two empty lists are "same").
// The files are compared block by block, never held: any size is checked in small memory.
[[nodiscard]] std::string CheckPairedLists(const std::vector<std::string>& proteinFiles,
                                           const std::vector<std::string>& codingFiles,
                                           const CancelToken* cancel = nullptr);

// The coding sequence laid onto an aligned protein: each '-' of the protein gives "---", every other
// letter (a stop '*' included) the next codon of the coding sequence, whose own '-' are ignored. A
// coding sequence that ends early gives a shorter last codon and then nothing; codons left over after
// the last protein letter are dropped.
std::string CodonAlignedText(std::string_view alignedProtein, std::string_view codingSequence);

// For each pair, writes every record of the protein alignment, in its order, as its codon-aligned
// coding sequence (found by exact whole name) into <coding file without extension>.guided_align.fasta
// beside the coding file. The log names an output ("<coding file> => <output>") once it is in place,
// followed by the warnings of its records without a coding sequence and coding sequences whose length
// does not fit the protein. A file that cannot be read or an output that cannot be written is logged
// and skipped; an output appears only when whole. A pair whose alignment would hold no residue (no
// protein name among the coding records) gives nothing: no file, an older one kept. A pair that did
// not work counts once for the ending, under the first of its files named in the log. The run checks
// for a cancel before each pair and between records. Before each pair, and once at the end, it
// reports progress(position of the pair in hand among pairCount, pairCount).
void GuidedCodonAlignment(const Aa2DnaOptions& options, RunReporter& reporter);

#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

class SequenceSet;

// Trimming of FASTA alignments: gap regions with the badly aligned letters beside them, and windows
// whose records are too dissimilar, are masked with a letter ("N") and the alignment is written with
// the masked columns kept or deleted. What counts as badly aligned beside gaps is learnt from the
// alignment: random draws of gap-free codons (codon mode) or columns (site mode) give the lowest
// pairwise identities of well aligned stretches, and the cutoff lies 2.5 standard deviations below
// their mean (never below the floor).

// The engines draw with this generator. It is seeded once by the caller (or once per call by the
// overloads without one), so every replicate gets fresh numbers and tests can fix the seed.
using TrimmingRandom = std::mt19937_64;
// A generator seeded from the system.
TrimmingRandom FreshTrimmingRandom();

struct TrimmingParameters {
    int windowLength = 21;     // W: window of the scan outside gap regions, in letters
    int gapWindowLength = 21;  // G: window beside gaps, and letters drawn per replicate
    std::string format = "Fasta";  // "Fasta" writes FASTA; any other text writes PAML sequential
    bool keepBoth = true;      // true: write the masked alignment; false: delete the masked columns
    float floor = 0.4f;        // lowest cutoff, and the threshold of the scan outside gap regions
    long long repeats = 1000;  // R: resampling replicates behind the cutoff
    char maskLetter = 'N';
};

// Site mode scans with a shorter window by default.
inline TrimmingParameters SiteTrimmingDefaults() {
    TrimmingParameters parameters;
    parameters.windowLength = 15;
    return parameters;
}

enum class TrimmingOutcome {
    Written,            // the output file was written
    WriteFailed,        // the cutoff was estimated, the output could not be written
    NotAlignment,       // records of different lengths
    NotCodonAlignment,  // codon mode: length not a multiple of 3
    TooFewRecords,      // fewer than two records: no pair to compare
    TooFewRepeats,      // fewer than two replicates: no standard deviation
    NothingToSample,    // no gap-free codon (column) to draw
    BadWindow,          // a window too short to hold one codon (column)
    Cancelled,
};

struct [[nodiscard]] TrimmingResult {
    TrimmingOutcome outcome = TrimmingOutcome::Cancelled;
    std::optional<float> cutoff;  // set once estimated
    std::string text;             // the one-line result the trimming log shows
    std::string writeFailure;     // WriteFailed: the writer's Error()
    bool written() const { return outcome == TrimmingOutcome::Written; }
};

// Asked between replicates and while masking; true stops the engine without writing.
using TrimmingCancelCheck = std::function<bool()>;

// Codon mode: steps of three letters. Result text: cutoff + "; Done!" / "; Failed!".
TrimmingResult TrimCodonAlignment(const SequenceSet& set, const std::string& outputPath,
                                  const TrimmingParameters& parameters, TrimmingRandom& random,
                                  const TrimmingCancelCheck& cancelled = {});
TrimmingResult TrimCodonAlignment(const SequenceSet& set, const std::string& outputPath,
                                  const TrimmingParameters& parameters = {});

// Site mode: steps of one column, no codon test. Result text: cutoff + "; Trimmed" / "; Failed!".
TrimmingResult TrimSiteAlignment(const SequenceSet& set, const std::string& outputPath,
                                 const TrimmingParameters& parameters, TrimmingRandom& random,
                                 const TrimmingCancelCheck& cancelled = {});
TrimmingResult TrimSiteAlignment(const SequenceSet& set, const std::string& outputPath,
                                 const TrimmingParameters& parameters = SiteTrimmingDefaults());

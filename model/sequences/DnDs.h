#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/sequences/GeneticCode.h"

// Synonymous and non-synonymous differences between two codon-aligned coding sequences, counted
// over the shortest mutational pathways between codons, with the sites of the first sequence.

struct DnDsResult {
    float n = 0;  // non-synonymous differences
    float N = 0;  // non-synonymous sites of the first sequence
    float s = 0;  // synonymous differences
    float S = 0;  // synonymous sites of the first sequence
    // (n/N)/(s/S); empty whenever N, s or S is 0, so it can never print as inf or nan.
    std::optional<float> ratio;
    // false: a sequence length, or a codon with one or two gaps, is not made of whole codons.
    bool ok = true;
    // Codon pairs whose every pathway passes through a stop codon (counted over all pathways).
    int codonPairsOnlyThroughStops = 0;
};

// The ratio as the windows print it: six significant digits, or "NA" when it is not available.
std::string RatioText(const DnDsResult& result);

// Codon to one-letter amino acid of one genetic code, including the gap codon "---" -> '-'.
// Each estimate builds its own, so concurrent estimates with different codes never mix.
class CodonAminoAcidMap {
public:
    // From a genetic code table text: "TTT F" lines joined by CR LF.
    explicit CodonAminoAcidMap(const std::string& geneticCodeTable);
    // The amino acid of a codon, or '\0' when the code holds no such codon (an ambiguity letter,
    // a partial gap, fewer than three bytes). Two absent codons have the same (empty) amino acid.
    char AminoAcid(std::string_view codon) const;

private:
    std::array<char, 125> letters_{};  // indexed by three digits of base 5 over "ACGT-"
};

struct CodonDifferences {
    float n = 0;  // non-synonymous steps, averaged over the pathways counted
    float s = 0;  // synonymous steps, likewise
    // Every pathway passed through a stop codon, so all of them were averaged instead.
    bool onlyThroughStops = false;
};

// Differences of one codon pair: two upper-case codons as EstimateDnDs prepares them (the second
// may be shorter or empty; a byte it lacks differs from any byte). Pathways through an
// intermediate stop codon are left out, unless every pathway passes through one.
CodonDifferences CountCodonDifferences(std::string_view codon1, std::string_view codon2,
                                       const CodonAminoAcidMap& codons);

// Estimates the pair under a genetic code. The first sequence supplies the sites and the number
// of codons; its codons that are not made of A, C, G, T (after upper-casing and U -> T), and gap
// codons "---", are skipped. A length that is not a multiple of 3 gives ok = false and all zero;
// a codon holding one or two gaps gives ok = false with the sums of the codons before it.
DnDsResult EstimateDnDs(const std::string& first, const std::string& second, GeneticCodeSelector code);

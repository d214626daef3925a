#pragma once
#include <cstddef>
#include <random>
#include <string>

// Made-up DNA for tests that need sequences of a known likeness.
inline std::string RandomDna(std::mt19937& random, std::size_t length) {
    std::string dna;
    for (std::size_t i = 0; i < length; ++i) dna += "ACGT"[random() % 4];
    return dna;
}

// Substitutions at about `percent` of the positions, each to another letter.
inline std::string Mutated(std::mt19937& random, std::string dna, unsigned percent) {
    for (char& letter : dna)
        if (random() % 100 < percent) letter = "ACGT"[(std::string("ACGT").find(letter) + 1 + random() % 3) % 4];
    return dna;
}

// The residues without the aligner's gaps.
inline std::string Ungapped(const std::string& residues) {
    std::string plain;
    for (char c : residues)
        if (c != '-') plain += c;
    return plain;
}

#include "model/sequences/GeneticCode.h"

#include "model/basics/TextCleaning.h"

namespace {

struct HeldTable {
    int ncbiNumber;
    std::string_view aminoAcids;
};

// NCBI translation tables, "AAs" lines. Index = 16 * first + 4 * second + third base, bases in TCAG order.
constexpr HeldTable kHeldTables[] = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
};
constexpr int kHeldTableCount = sizeof kHeldTables / sizeof kHeldTables[0];

// Position in kHeldTables of the table a selector uses; 0 (standard) for every selector without one.
int heldTableOf(GeneticCodeSelector code) {
    for (int i = 0; i < kHeldTableCount; ++i)
        if (kHeldTables[i].ncbiNumber == code + 1) return i;
    return 0;
}

// Translation works on base codes: T C A G = 0..3, '-' = 4, anything else = 5. A codon of three
// base codes indexes a 6 x 6 x 6 table; its entry is the letter, or '\0' for a codon not held.
constexpr int kGapBase = 4;
constexpr int kOtherBase = 5;
constexpr int kCodeSpace = 6 * 6 * 6;

struct BaseCodes {
    unsigned char code[256];
    constexpr BaseCodes() : code() {
        for (int i = 0; i < 256; ++i) code[i] = kOtherBase;
        for (int b = 0; b < 4; ++b) {
            code[static_cast<unsigned char>(kCodonBases[b])] = static_cast<unsigned char>(b);
            code[static_cast<unsigned char>(kCodonBases[b] - 'A' + 'a')] = static_cast<unsigned char>(b);
        }
        code[static_cast<unsigned char>('-')] = kGapBase;
    }
};
constexpr BaseCodes kBaseCodes;

struct CodonLetters {
    char letter[kHeldTableCount][kCodeSpace];
    constexpr CodonLetters() : letter() {
        for (int t = 0; t < kHeldTableCount; ++t) {
            for (int c = 0; c < 64; ++c)
                letter[t][(c / 16) * 36 + (c / 4 % 4) * 6 + c % 4] = kHeldTables[t].aminoAcids[c];
            letter[t][kGapBase * 36 + kGapBase * 6 + kGapBase] = '-';
        }
    }
};
constexpr CodonLetters kCodonLetters;

inline int baseCode(char c) { return kBaseCodes.code[static_cast<unsigned char>(c)]; }

}  // namespace

std::string_view GeneticCodeTable(GeneticCodeSelector code) { return kHeldTables[heldTableOf(code)].aminoAcids; }

int GeneticCodeTableNumber(GeneticCodeSelector code) { return kHeldTables[heldTableOf(code)].ncbiNumber; }

int CodonIndex(std::string_view codon) {
    if (codon.size() != 3) return -1;
    int index = 0;
    for (char c : codon) {
        const int b = baseCode(c);
        if (b > 3) return -1;
        index = index * 4 + b;
    }
    return index;
}

std::string CodonOfIndex(int index) {
    if (index < 0 || index > 63) return "";
    return {kCodonBases[index / 16], kCodonBases[index / 4 % 4], kCodonBases[index % 4]};
}

std::string GeneticCodeTableText(GeneticCodeSelector code) {
    const std::string_view letters = GeneticCodeTable(code);
    std::string text;
    for (int second = 0; second < 4; ++second)
        for (int first = 0; first < 4; ++first)
            for (int third = 0; third < 4; ++third) {
                const int index = first * 16 + second * 4 + third;
                text += CodonOfIndex(index);
                text += ' ';
                text += letters[index];
                text += "\r\n";
            }
    text += "--- -";
    return text;
}

char TranslateCodon(std::string_view codon, GeneticCodeSelector code) {
    if (codon.size() != 3) return '\0';
    const int index = baseCode(codon[0]) * 36 + baseCode(codon[1]) * 6 + baseCode(codon[2]);
    return kCodonLetters.letter[heldTableOf(code)][index];
}

std::string TranslateCodons(std::string_view dna, GeneticCodeSelector code, std::string_view unknownCodon) {
    std::string protein;
    TranslateCodonsInto(protein, dna, code, unknownCodon);
    return protein;
}

void TranslateCodonsInto(std::string& protein, std::string_view dna, GeneticCodeSelector code,
                         std::string_view unknownCodon) {
    std::string unknown(unknownCodon);
    RemoveBlanks(unknown);
    const char* letters = kCodonLetters.letter[heldTableOf(code)];
    const size_t codons = dna.size() / 3;
    protein.resize(codons);
    const char* p = dna.data();
    size_t out = 0;
    for (size_t k = 0; k < codons; ++k, p += 3) {
        const char letter = letters[baseCode(p[0]) * 36 + baseCode(p[1]) * 6 + baseCode(p[2])];
        if (letter != '\0') {
            protein[out++] = letter;
        } else {
            // Rare: an unknown codon may add more or fewer letters than one.
            protein.resize(out);
            protein += unknown;
            out = protein.size();
            protein.resize(out + (codons - k - 1));
        }
    }
    protein.resize(out);
}

GeneticCodeSelector SelectorOfCodeItem(int itemIndex) { return itemIndex <= 5 ? itemIndex : itemIndex + 2; }

std::string_view CodeNameOfItem(int itemIndex) {
    std::string_view name = kGeneticCodeItems.at(static_cast<std::size_t>(itemIndex));
    name.remove_prefix(name.find(':') + 1);
    if (name.starts_with("The ")) name.remove_prefix(4);
    return name;
}

int CodeItemOfSelector(GeneticCodeSelector code) {
    if (code >= 0 && code <= 5) return code;
    if (code >= 8 && code <= 11) return code - 2;
    return -1;
}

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

// Translation works on base codes (kCodonBaseCode): a codon of three of them indexes a 6 x 6 x 6
// table; its entry is the letter, or '\0' for a codon not held.
constexpr int kCodeSpace = 6 * 6 * 6;

struct CodonLetters {
    char letter[kHeldTableCount][kCodeSpace];
    constexpr CodonLetters() : letter() {
        for (int t = 0; t < kHeldTableCount; ++t) {
            for (int c = 0; c < 64; ++c)
                letter[t][(c / 16) * 36 + (c / 4 % 4) * 6 + c % 4] = kHeldTables[t].aminoAcids[c];
            letter[t][kGapBaseCode * 36 + kGapBaseCode * 6 + kGapBaseCode] = '-';
        }
    }
};
constexpr CodonLetters kCodonLetters;

inline int baseCode(char c) { return kCodonBaseCode[static_cast<unsigned char>(c)]; }

// The first two bases of a codon, looked up at once by their two bytes: 36 * first + 6 * second.
// A 64 KB table read by one 16-bit load saves a third of the loads per codon.
constexpr std::array<unsigned char, 65536> kFirstTwoBases = [] {
    std::array<unsigned char, 65536> slots{};
    for (unsigned pair = 0; pair < 65536; ++pair)
        slots[pair] = static_cast<unsigned char>(kCodonBaseCode[pair & 0xFF] * 36 + kCodonBaseCode[pair >> 8] * 6);
    return slots;
}();

inline int codonSlot(const unsigned char* codon) {
    return kFirstTwoBases[codon[0] | (codon[1] << 8)] + kCodonBaseCode[codon[2]];
}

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
    return kCodonLetters.letter[heldTableOf(code)][codonSlot(reinterpret_cast<const unsigned char*>(codon.data()))];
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
    const char* held = kCodonLetters.letter[heldTableOf(code)];
    const size_t codons = dna.size() / 3;
    const auto* codon = reinterpret_cast<const unsigned char*>(dna.data());
    if (unknown.size() == 1) {
        // One letter per codon whatever the codon is: a table that holds the unknown letter where the
        // code holds none, and every codon is one lookup and one store.
        char letters[kCodeSpace];
        for (int i = 0; i < kCodeSpace; ++i) letters[i] = held[i] != '\0' ? held[i] : unknown[0];
        protein.resize(codons);
        char* out = protein.data();
        for (size_t k = 0; k < codons; ++k, codon += 3) out[k] = letters[codonSlot(codon)];
        return;
    }
    // An unknown text of no letter or of several: appended as met.
    protein.clear();
    protein.reserve(codons);
    for (size_t k = 0; k < codons; ++k, codon += 3) {
        const char letter = held[codonSlot(codon)];
        if (letter != '\0')
            protein += letter;
        else
            protein += unknown;
    }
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

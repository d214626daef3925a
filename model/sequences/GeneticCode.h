#pragma once
#include <array>
#include <string>
#include <string_view>

// Genetic codes and codon translation.
//
// A code is chosen by a GeneticCodeSelector: the NCBI translation table number minus one. Nine
// NCBI tables have a table of their own here (1, 2, 3, 4, 5, 6, 9, 10, 12); every other selector
// (NCBI 11, 7, 8, negative or unknown numbers) translates with the standard code.
using GeneticCodeSelector = int;

// Bases in the order NCBI lists codons: the first base varies slowest, each base runs T, C, A, G.
inline constexpr std::string_view kCodonBases = "TCAG";

// The one rule for what a letter is in a codon, for every lookup by table: T C A G = 0..3 in either
// case, with U read as T (an RNA record translates as its DNA would); the gap '-' = kGapBaseCode;
// anything else (N, other ambiguity letters, digits, any byte) = kOtherBaseCode. Complements are
// code ^ 2 for the four bases.
inline constexpr unsigned char kGapBaseCode = 4;
inline constexpr unsigned char kOtherBaseCode = 5;
inline constexpr std::array<unsigned char, 256> kCodonBaseCode = [] {
    std::array<unsigned char, 256> codes{};
    for (auto& code : codes) code = kOtherBaseCode;
    for (unsigned char b = 0; b < 4; ++b) {
        codes[static_cast<unsigned char>(kCodonBases[b])] = b;
        codes[static_cast<unsigned char>(kCodonBases[b] - 'A' + 'a')] = b;
    }
    codes['U'] = codes['T'];
    codes['u'] = codes['t'];
    codes['-'] = kGapBaseCode;
    return codes;
}();

// The 64 amino-acid letters of the code a selector translates with, indexed by CodonIndex, exactly
// as NCBI publishes its "AAs" line ('*' is a stop codon; start codons are not marked).
std::string_view GeneticCodeTable(GeneticCodeSelector code);

// The NCBI table number whose letters GeneticCodeTable(code) returns (1 for the standard fallback).
int GeneticCodeTableNumber(GeneticCodeSelector code);

// 0..63 for a codon of three letters of A, C, G, T (U read as T) in either case (16 * first + 4 *
// second + third, each base counted in TCAG order); -1 for anything else (N, gaps, fewer than three
// letters).
int CodonIndex(std::string_view codon);

// The upper-case codon of an index 0..63 ("TTT" for 0, "GGG" for 63); "" outside that range.
std::string CodonOfIndex(int index);

// The table as the program's codon listing: 65 lines joined by CR LF, no line end after the last.
// Lines run through the second base, within it the first base, within it the third base, each in
// T, C, A, G order ("TTT F", "TTC F", ..., "GGG G"), then the gap line "--- -" (453 bytes).
std::string GeneticCodeTableText(GeneticCodeSelector code);

// Letter of one codon: the amino acid for three letters of A, C, G, T or U (either case), '-' for the
// gap codon "---", and '\0' for every other codon, which the table does not hold.
char TranslateCodon(std::string_view codon, GeneticCodeSelector code = 0);

// Translation of a DNA (or RNA) text codon by codon from its first letter. One or two letters after
// the last whole codon are ignored. A codon the table does not hold adds unknownCodon with every blank
// (half-width or full-width) removed from it. Time is linear in the text's length whatever its letters.
std::string TranslateCodons(std::string_view dna, GeneticCodeSelector code = 0,
                          std::string_view unknownCodon = "X");
// The same translation into protein, replacing its text: for translating record after record into
// one buffer.
void TranslateCodonsInto(std::string& protein, std::string_view dna, GeneticCodeSelector code = 0,
                         std::string_view unknownCodon = "X");

// The list of codes that the translating windows offer, in their order; the number before the
// colon is the item's selector.
inline constexpr std::array<std::string_view, 10> kGeneticCodeItems = {
    "0:The Standard Code",
    "1:Vertebrate Mitochondrial Code",
    "2:Yeast Mitochondrial Code",
    "3:Mold, Protozoan, and Coelenterate Mitochondrial Code",
    "4:Invertebrate Mitochondrial Code",
    "5:Ciliate, Dasycladacean and Hexamita Nuclear Code",
    "8:Echinoderm and Flatworm Mitochondrial Code",
    "9:Euplotid Nuclear Code",
    "10:Bacterial, Archaeal and Plant Plastid Code",
    "11:Alternative Yeast Nuclear Code",
};

// Selector of a 0-based item index of kGeneticCodeItems: items 0-5 are selectors 0-5, items 6-9
// are selectors 8-11. Any negative index (nothing selected) is passed on as it is, and so
// translates with the standard code.
GeneticCodeSelector SelectorOfCodeItem(int itemIndex);

// 0-based item index of a selector in kGeneticCodeItems; -1 for a selector that is not listed.
int CodeItemOfSelector(GeneticCodeSelector code);

// An item of kGeneticCodeItems as a list without selectors names it (the Cmp2Seq window's): the text
// after the colon, without a leading "The" ("Standard Code" for "0:The Standard Code"). The item
// index maps onto the selector as in the other lists.
std::string_view CodeNameOfItem(int itemIndex);

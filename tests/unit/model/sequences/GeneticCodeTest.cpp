/*
 * Checks genetic-code translation against the NCBI tables held here, for the ten listed codes. It
 * covers single codons by TranslateCodon, CodonIndex and CodonOfIndex, and whole sequences by
 * Sequence::Translate and TranslateCodons. It also checks where each code differs from the
 * standard one, the table-number fallbacks, the table text, and gaps, ambiguous letters, short
 * tails, start positions and reverse complements. Finally it checks how list items, selectors and
 * code names map onto each other. Codon i is column i of the three base strings, and letter i of a
 * table is its amino acid.
 */
#include <gtest/gtest.h>

#include <map>

#include "model/sequences/GeneticCode.h"
#include "model/sequences/Sequence.h"

namespace {

// NCBI translation tables as published ("AAs" lines; codons in the order of the Base1/2/3 lines).
const char* const kBase1 = "TTTTTTTTTTTTTTTTCCCCCCCCCCCCCCCCAAAAAAAAAAAAAAAAGGGGGGGGGGGGGGGG";
// The first base changes slowest and the third fastest, so the index runs TTT, TTC, TTA, TTG, TCT,
// and so on.
const char* const kBase2 = "TTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGG";
const char* const kBase3 = "TCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAG";
// Keys are NCBI table numbers; the tests use selector + 1 as the key, so selector 0 is table 1.
const std::map<int, std::string> kNcbi = {
    {1, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {2, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG"},
    {3, "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {4, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {5, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG"},
    {6, "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {9, "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG"},
    {10, "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {11, "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
    {12, "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"},
};

// For example, codon(14) is "TGA", whose letter is '*' in table 1 and 'W' in table 2; codon(63) is
// "GGG".
std::string codon(int i) { return {kBase1[i], kBase2[i], kBase3[i]}; }

// The same letters as RNA: U for T.
std::string AsRna(std::string text) {
    for (char& c : text)
        if (c == 'T' || c == 't') c = static_cast<char>(c + ('U' - 'T'));
    return text;
}

}  // namespace

// Every codon of every listed code, in both cases and as DNA and RNA, through every path that
// translates one.
TEST(GeneticCode, EveryCodonOfEveryCodeMatchesNcbi) {
    for (int item = 0; item < 10; ++item) {
        const GeneticCodeSelector code = SelectorOfCodeItem(item);
        // at() throws if an item's selector + 1 has no table here, so each of the ten items must
        // name a listed code.
        const std::string& expected = kNcbi.at(code + 1);
        std::string dna;
        for (int i = 0; i < 64; ++i) {
            const std::string c = codon(i);
            // Adding 32 lower-cases an ASCII capital letter.
            const std::string lower = {static_cast<char>(c[0] + 32), static_cast<char>(c[1] + 32),
                                       static_cast<char>(c[2] + 32)};
            EXPECT_EQ(TranslateCodon(c, code), expected[i]) << "NCBI " << code + 1 << " " << c;
            EXPECT_EQ(TranslateCodon(lower, code), expected[i]) << "NCBI " << code + 1 << " " << lower;
            for (const std::string& rna : {AsRna(c), AsRna(lower)}) {
                EXPECT_EQ(TranslateCodon(rna, code), expected[i]) << "NCBI " << code + 1 << " " << rna;
                EXPECT_EQ(CodonIndex(rna), i) << rna;
            }
            EXPECT_EQ(CodonIndex(c), i) << c;
            EXPECT_EQ(CodonOfIndex(i), c);
            // Alternating cases gives one 192-letter text of all 64 codons, whose translation must
            // be the whole 64-letter table row.
            dna += (i % 2) ? lower : c;
        }
        EXPECT_EQ(Sequence(dna).Translate(code), expected) << "NCBI " << code + 1;
        EXPECT_EQ(TranslateCodons(dna, code), expected);
        EXPECT_EQ(TranslateCodons(AsRna(dna), code), expected);
        EXPECT_EQ(TranslateCodons(AsRna(dna), code, "<?>"), expected);  // the path of a longer unknown text
    }
}

// The codons in which each code differs from the standard code, as the codes' descriptions list them.
TEST(GeneticCode, CodesDifferFromStandardOnlyWhereListed) {
    // Table 11 lists no differences, so every codon must translate as in table 1.
    const std::map<int, std::map<std::string, char>> differences = {
        {2, {{"AGA", '*'}, {"AGG", '*'}, {"ATA", 'M'}, {"TGA", 'W'}}},
        {3, {{"CTT", 'T'}, {"CTC", 'T'}, {"CTA", 'T'}, {"CTG", 'T'}, {"ATA", 'M'}, {"TGA", 'W'}}},
        {4, {{"TGA", 'W'}}},
        {5, {{"AGA", 'S'}, {"AGG", 'S'}, {"ATA", 'M'}, {"TGA", 'W'}}},
        {6, {{"TAA", 'Q'}, {"TAG", 'Q'}}},
        {9, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TGA", 'W'}}},
        {10, {{"TGA", 'C'}}},
        {11, {}},
        {12, {{"CTG", 'S'}}},
    };
    for (const auto& [ncbi, changed] : differences)
        for (int i = 0; i < 64; ++i) {
            const auto it = changed.find(codon(i));
            // Codons not listed fall back to the table 1 letter at the same index.
            const char expected = it != changed.end() ? it->second : kNcbi.at(1)[i];
            EXPECT_EQ(TranslateCodon(codon(i), ncbi - 1), expected) << "NCBI " << ncbi << " " << codon(i);
        }
}

TEST(GeneticCode, TablesHeldAndFallbacks) {
    struct Case { GeneticCodeSelector code; int ncbi; };
    // Selectors 6, 7, 10, -1, 12 and 99 report table 1 and its letters; for selector 10 the table
    // 11 row is the same string anyway.
    const Case cases[] = {{0, 1},  {1, 2},  {2, 3},  {3, 4},  {4, 5},   {5, 6},   {8, 9},
                          {9, 10}, {11, 12}, {10, 1}, {6, 1}, {7, 1},  {-1, 1}, {12, 1}, {99, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GeneticCodeTableNumber(c.code), c.ncbi) << c.code;
        EXPECT_EQ(GeneticCodeTable(c.code), kNcbi.at(c.ncbi)) << c.code;
    }
}

TEST(GeneticCode, TableTextLayout) {
    const std::string text = GeneticCodeTableText(0);
    // 64 lines of 7 bytes ("TTT F\r\n") make 448 bytes, plus the closing "--- -" of 5 bytes, which
    // gives 453.
    EXPECT_EQ(text.size(), 453u);
    EXPECT_TRUE(text.starts_with("TTT F\r\nTTC F\r\nTTA L\r\nTTG L\r\nCTT L\r\n")) << text.substr(0, 40);
    // The text lists codons in a different order from the base strings: the second base changes
    // slowest, so "GTG" is followed by "TCT".
    EXPECT_NE(text.find("\r\nGTG V\r\nTCT S\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\nGGG G\r\n--- -"));
    EXPECT_NE(GeneticCodeTableText(1).find("AGA *\r\n"), std::string::npos);
}

TEST(GeneticCode, TranslateCases) {
    struct Case { const char* dna; GeneticCodeSelector code; const char* protein; };
    // A codon of three gaps gives '-', and any other codon with a gap or an unknown letter gives
    // 'X'. One or two leftover letters at the end give nothing, so "AT" translates to "".
    const Case cases[] = {
        {"ATGTGA", 0, "M*"}, {"ATGTGA", 1, "MW"}, {"ATGTGA", 2, "MW"}, {"ATGTGA", 3, "MW"},
        {"ATGTGA", 4, "MW"}, {"ATGTGA", 8, "MW"}, {"ATGTGA", 9, "MC"},
        {"atgaga", 0, "MR"}, {"atgaga", 1, "M*"}, {"atgaga", 4, "MS"}, {"atgaga", 8, "MS"},
        {"CTGCTT", 0, "LL"}, {"CTGCTT", 11, "SL"}, {"CTGCTT", 2, "TT"},
        {"TAATAG", 5, "QQ"}, {"AAA", 8, "N"},
        {"ATG---AAN", 0, "M-X"}, {"AUG", 0, "M"}, {"augGCUugguaa", 0, "MAW*"}, {"AUG---AAN", 0, "M-X"},
        {"A-G--", 0, "X"}, {"AT-", 0, "X"}, {"UUN", 0, "X"}, {"ATGAA", 0, "M"}, {"AT", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sequence(c.dna).Translate(c.code), c.protein) << c.dna << " code " << c.code;
}

TEST(GeneticCode, TranslateOptions) {
    const Sequence s("ATG---AAN");
    // An unknown text made only of blanks adds nothing, and the same goes for an empty one.
    EXPECT_EQ(s.Translate(0, "   "), "M-");
    EXPECT_EQ(s.Translate(0, " ? \xE3\x80\x80!"), "M-?!");
    EXPECT_EQ(s.Translate(0, ""), "M-");
    // A text longer than one letter is inserted whole for each unknown codon.
    EXPECT_EQ(Sequence("NNNATGNNN").Translate(0, "<unknown>"), "<unknown>M<unknown>");

    // The third argument is a 1-based start position. Here 2 starts at "TGA", 0 acts like 1, and a
    // start that leaves fewer than three letters gives "".
    const Sequence short5("ATGAA");
    EXPECT_EQ(short5.Translate(0, "X", 2), "*");  // the codon TGA only
    EXPECT_EQ(short5.Translate(0, "X", 4), "");
    EXPECT_EQ(short5.Translate(0, "X", 99), "");
    EXPECT_EQ(short5.Translate(0, "X", 0), "M");

    // With the fourth argument true, the reverse complement is translated: "TTACAT" becomes
    // "ATGTAA", which gives "M*".
    EXPECT_EQ(Sequence("TTACAT").Translate(0, "X", 1, true), "M*");
    EXPECT_EQ(Sequence("ttacat").Translate(0, "X", 2, true), "C");  // TGTAA from position 2
    // Translating leaves the sequence's own residues untouched.
    EXPECT_EQ(s.Residues(), "ATG---AAN");
}

TEST(GeneticCode, CodeItemsMapToSelectors) {
    // Item 6 carries selector 8 (NCBI table 9), because the list skips selectors that have no
    // code.
    EXPECT_EQ(kGeneticCodeItems[6], "8:Echinoderm and Flatworm Mitochondrial Code");
    for (int item = 0; item < 10; ++item) {
        const GeneticCodeSelector code = SelectorOfCodeItem(item);
        // Each item's text begins with its selector and a colon.
        EXPECT_EQ(std::to_string(code) + ":", kGeneticCodeItems[item].substr(0, kGeneticCodeItems[item].find(':') + 1));
        EXPECT_EQ(CodeItemOfSelector(code), item);
    }
    EXPECT_EQ(SelectorOfCodeItem(6), 8);
    EXPECT_EQ(SelectorOfCodeItem(9), 11);
    EXPECT_EQ(SelectorOfCodeItem(-1), -1);
    // Selector 6 belongs to no item, so the reverse mapping gives -1.
    EXPECT_EQ(CodeItemOfSelector(6), -1);
    // Selector -1 translates with the standard code, where "TGA" is a stop.
    EXPECT_EQ(Sequence("ATGTGA").Translate(SelectorOfCodeItem(-1)), "M*");
}

// The Cmp2Seq window lists the same codes by name alone; item i there is the code of item i here.
TEST(GeneticCode, CodeNamesWithoutSelectorsFollowTheItems) {
    const char* const names[] = {
        "Standard Code",
        "Vertebrate Mitochondrial Code",
        "Yeast Mitochondrial Code",
        "Mold, Protozoan, and Coelenterate Mitochondrial Code",
        "Invertebrate Mitochondrial Code",
        "Ciliate, Dasycladacean and Hexamita Nuclear Code",
        "Echinoderm and Flatworm Mitochondrial Code",
        "Euplotid Nuclear Code",
        "Bacterial, Archaeal and Plant Plastid Code",
        "Alternative Yeast Nuclear Code",
    };
    // Stops here if the counts differ, so the loop never indexes past either list.
    ASSERT_EQ(std::size(names), kGeneticCodeItems.size());
    for (int item = 0; item < 10; ++item) {
        EXPECT_EQ(CodeNameOfItem(item), names[item]) << item;
        EXPECT_TRUE(kGeneticCodeItems[item].ends_with(CodeNameOfItem(item))) << item;
    }
}

/*
 * Checks the codon site tables against a table rebuilt independently in this test. The test gives
 * each code's amino acid for every codon from the standard code plus a small map of changed
 * codons. For each codon it counts how many of the nine one-base neighbours keep the letter, then
 * writes the expected table in the same text form. That text must equal both what CodonSiteTable
 * returns and what BuildCodonSiteTable makes from GeneticCodeTableText, so all three agree;
 * selectors without a table of their own must give the standard one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/sequences/CodonSiteTable.h"

namespace {
// The standard code as NCBI publishes it: first base slowest, then second, then third, each
// running through T, C, A, G.
const std::string kStandardAminoAcids = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
// The order T, C, A, G matches the order of kStandardAminoAcids, so a base's position here is its
// digit in base four.
const std::string kBases = "TCAG";

// The selector is what CodonSiteTable and GeneticCodeTableText take; changes override the standard
// letter for just those codons.
struct Code {
    int selector;
    std::map<std::string, char> changes;  // codons that differ from the standard code
};

const std::vector<Code> kCodes = {
    {0, {}},
    {1, {{"AGA", '*'}, {"AGG", '*'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {2, {{"CTT", 'T'}, {"CTC", 'T'}, {"CTA", 'T'}, {"CTG", 'T'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {3, {{"TGA", 'W'}}},
    {4, {{"AGA", 'S'}, {"AGG", 'S'}, {"ATA", 'M'}, {"TGA", 'W'}}},
    {5, {{"TAA", 'Q'}, {"TAG", 'Q'}}},
    {8, {{"AAA", 'N'}, {"AGA", 'S'}, {"AGG", 'S'}, {"TGA", 'W'}}},
    {9, {{"TGA", 'C'}}},
    {11, {{"CTG", 'S'}}},
};

// Callers pass only codons built from kBases; a changed codon wins over the standard lookup.
char aminoAcid(const Code& code, const std::string& codon) {
    auto changed = code.changes.find(codon);
    if (changed != code.changes.end()) return changed->second;
    // For example TGG gives 0*16 + 3*4 + 3 = 15, the 'W' at index 15.
    return kStandardAminoAcids[kBases.find(codon[0]) * 16 + kBases.find(codon[1]) * 4 + kBases.find(codon[2])];
}

// The site table written out by the rule: of the nine one-base neighbours, k keep the letter.
std::string expectedSiteTable(const Code& code) {
    // Index k is the count of neighbours keeping the letter: the text is (9 - k)/3 non-synonymous
    // sites, then k/3 synonymous sites, printed to six digits; TTT keeps F only at TTC, so k = 1
    // gives 2.66667|0.333333.
    const char* sitesByKeepingNeighbours[] = {"3|0", "2.66667|0.333333", "2.33333|0.666667", "2|1",
                                              "1.66667|1.33333", "1.33333|1.66667", "1|2",
                                              "0.666667|2.33333", "0.333333|2.66667", "0|3"};
    std::string text;
    // The second base runs slowest, then the first, then the third; the table is compared whole,
    // so this order must match the table's, which starts at TTT.
    for (char second : kBases)
        for (char first : kBases)
            for (char third : kBases) {
                const std::string codon{first, second, third};
                int keeping = 0;
                for (int position = 0; position < 3; ++position)
                    for (char base : kBases) {
                        std::string neighbour = codon;
                        neighbour[position] = base;
                        // Skipping the codon's own base leaves exactly nine neighbours. A stop
                        // next to a stop counts as keeping, so TAA (with TAG and TGA) has k = 2.
                        if (base != codon[position] && aminoAcid(code, neighbour) == aminoAcid(code, codon))
                            ++keeping;
                    }
                text += codon + "\t" + sitesByKeepingNeighbours[keeping] + "\r\n";
            }
    // The gap codon closes the table with no sites.
    return text + "---\t0|0\r\n";
}
}  // namespace

TEST(CodonSiteTable, EveryCodeFollowsTheNeighbourRule) {
    for (const Code& code : kCodes) {
        const std::string& table = CodonSiteTable(code.selector);
        EXPECT_EQ(table, expectedSiteTable(code)) << "selector " << code.selector;
        EXPECT_EQ(table, BuildCodonSiteTable(GeneticCodeTableText(code.selector)));
    }
}

TEST(CodonSiteTable, SelectorsWithoutATableOfTheirOwnUseTheStandardOne) {
    // Negative and out-of-range selectors fall back to the standard table just as 6, 7 and 10 do.
    for (int selector : {6, 7, 10, -1, 12, 99}) EXPECT_EQ(CodonSiteTable(selector), CodonSiteTable(0)) << selector;
}

TEST(CodonSiteTable, ExampleRows) {
    // Selector 1 shows a changed code at work: AGA keeps its stop only at AGG (k = 1), and ATA
    // keeps M only at ATG.
    struct Row { int selector; const char* line; };
    const Row rows[] = {
        {0, "TTT\t2.66667|0.333333\r\n"}, {0, "TTA\t2.33333|0.666667\r\n"}, {0, "CTA\t1.66667|1.33333\r\n"},
        {0, "ATG\t3|0\r\n"},              {0, "TGG\t3|0\r\n"},              {0, "TAA\t2.33333|0.666667\r\n"},
        {0, "TAG\t2.66667|0.333333\r\n"}, {0, "GGG\t2|1\r\n"},              {0, "AGA\t2.33333|0.666667\r\n"},
        {0, "ATA\t2.33333|0.666667\r\n"}, {1, "AGA\t2.66667|0.333333\r\n"}, {1, "ATA\t2.66667|0.333333\r\n"},
    };
    for (const Row& row : rows)
        EXPECT_NE(CodonSiteTable(row.selector).find(row.line), std::string::npos) << row.selector << " " << row.line;

    const std::string& standard = CodonSiteTable(0);
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the TTT row.
    EXPECT_EQ(standard.rfind("TTT\t", 0), 0u);
    // The last nine bytes are exactly the gap row with its CRLF.
    EXPECT_EQ(standard.substr(standard.size() - 9), "---\t0|0\r\n");
}

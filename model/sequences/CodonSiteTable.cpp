/*
 * Derives the synonymous and non-synonymous site counts of each codon from a genetic code table
 * text, and caches one such table per genetic code number. codonLines splits the code text into
 * codon and letter pairs. BuildCodonSiteTable counts each codon's single-base neighbours that keep
 * its letter, and CodonSiteTable builds every table once inside a function-local static.
 */
#include "model/sequences/CodonSiteTable.h"

#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "model/basics/NumberText.h"

namespace {
constexpr std::string_view kBases = "TCAG";

bool isPlainCodon(std::string_view codon) {
    return codon.size() == 3 && codon.find_first_not_of(kBases) == std::string_view::npos;
}

// The "XYZ a" lines of a genetic code table, in table order.
std::vector<std::pair<std::string, char>> codonLines(const std::string& table) {
    std::vector<std::pair<std::string, char>> lines;
    size_t begin = 0;
    while (begin < table.size()) {
        size_t end = table.find("\r\n", begin);
        if (end == std::string::npos) end = table.size();
        std::string_view line(table.data() + begin, end - begin);
        // Lines under 5 bytes are dropped; the letter is the last byte, whatever lies between it
        // and the codon.
        if (line.size() >= 5) lines.emplace_back(std::string(line.substr(0, 3)), line.back());
        begin = end + 2;
    }
    return lines;
}
}  // namespace

std::string BuildCodonSiteTable(const std::string& geneticCodeTable) {
    const auto lines = codonLines(geneticCodeTable);
    // For a codon listed twice the map keeps the first letter, as range construction does not
    // overwrite keys.
    std::map<std::string, char, std::less<>> letters(lines.begin(), lines.end());

    std::string text;
    for (const auto& [codon, letter] : lines) {
        if (!isPlainCodon(codon)) {
            text += codon + "\t0|0\r\n";
            continue;
        }
        int keeping = 0;
        for (int position = 0; position < 3; ++position) {
            for (char base : kBases) {
                if (base == codon[position]) continue;
                std::string neighbour = codon;
                neighbour[position] = base;
                auto found = letters.find(neighbour);
                // A neighbour absent from the table never counts as keeping the letter.
                if (found != letters.end() && found->second == letter) ++keeping;
            }
        }
        // Single precision, as the numbers are printed and read back everywhere else.
        const float synonymous = static_cast<float>(keeping) / 3.0f;
        const float nonSynonymous = 3.0f - synonymous;
        text += codon + "\t" + FormatSingle(nonSynonymous) + "|" + FormatSingle(synonymous) + "\r\n";
    }
    return text;
}

const std::string& CodonSiteTable(GeneticCodeSelector code) {
    // One table per genetic code table, indexed by its NCBI number.
    static const std::array<std::string, 13> tables = [] {
        std::array<std::string, 13> built;
        for (GeneticCodeSelector selector = 0; selector < 12; ++selector) {
            // Selectors sharing a table number keep the first build; numbers that no selector
            // yields stay empty strings.
            std::string& table = built[GeneticCodeTableNumber(selector)];
            if (table.empty()) table = BuildCodonSiteTable(GeneticCodeTableText(selector));
        }
        return built;
    }();
    return tables[GeneticCodeTableNumber(code)];
}

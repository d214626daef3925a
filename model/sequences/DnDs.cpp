#include "model/sequences/DnDs.h"

#include <algorithm>
#include <cmath>

#include "model/sequences/CodonSiteTable.h"
#include "model/basics/NumberText.h"

namespace {
constexpr int kAbsent = -1;

int baseDigit(char byte) {
    switch (byte) {
    case 'A': case 'a': return 0;
    case 'C': case 'c': return 1;
    case 'G': case 'g': return 2;
    case 'T': case 't': return 3;
    case '-': return 4;
    default: return kAbsent;
    }
}

// Slot of a three-byte codon over "ACGT-" in a 125-entry table; kAbsent for anything else.
int codonIndex(std::string_view codon) {
    if (codon.size() != 3) return kAbsent;
    int index = 0;
    for (char byte : codon) {
        int digit = baseDigit(byte);
        if (digit == kAbsent) return kAbsent;
        index = index * 5 + digit;
    }
    return index;
}

template <typename Visit>
void forEachLine(const std::string& text, Visit visit) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) end = text.size();
        visit(std::string_view(text.data() + begin, end - begin));
        begin = end + 2;
    }
}

struct CodonSites {
    float nonSynonymous = 0;
    float synonymous = 0;
};

// The site numbers of one code as this call reads them from the table text, in single
// precision. Rows of "0|0" (the gap codon) are left out: such a codon is skipped like an
// unknown one.
class SiteMap {
public:
    explicit SiteMap(const std::string& siteTable) {
        forEachLine(siteTable, [this](std::string_view line) {
            size_t tab = line.find('\t');
            if (tab == std::string_view::npos) return;
            int index = codonIndex(line.substr(0, tab));
            std::string_view value = line.substr(tab + 1);
            size_t bar = value.find('|');
            if (index == kAbsent || bar == std::string_view::npos || value == "0|0") return;
            sites_[index] = CodonSites{LeadingSingle(std::string(value.substr(0, bar))),
                                       LeadingSingle(std::string(value.substr(bar + 1)))};
        });
    }
    const std::optional<CodonSites>& find(std::string_view codon) const {
        static const std::optional<CodonSites> none;
        int index = codonIndex(codon);
        return index == kAbsent ? none : sites_[index];
    }

private:
    std::array<std::optional<CodonSites>, 125> sites_{};
};

// A codon being walked along a pathway; a byte the target codon lacks is simply removed.
using CodonBytes = std::array<int, 3>;

CodonBytes codonBytes(std::string_view codon) {
    CodonBytes bytes{kAbsent, kAbsent, kAbsent};
    for (size_t k = 0; k < 3 && k < codon.size(); ++k) bytes[k] = static_cast<unsigned char>(codon[k]);
    return bytes;
}

int upper(int byte) { return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte; }

char aminoAcidOf(const CodonBytes& bytes, const CodonAminoAcidMap& codons) {
    std::string codon;
    for (int byte : bytes)
        if (byte != kAbsent) codon += static_cast<char>(byte);
    return codons.AminoAcid(codon);
}

struct PathwayScore {
    float nonSynonymous = 0;
    float synonymous = 0;
    int pathways = 0;
};

// Walks every order of changing the differing positions (given in ascending order, the first
// permutation), scoring each step synonymous when the amino acid stays and non-synonymous otherwise.
PathwayScore scorePathways(const CodonBytes& from, const CodonBytes& to, std::array<int, 3> order,
                           int changes, char fromAcid, char toAcid, const CodonAminoAcidMap& codons,
                           bool leaveOutStops) {
    PathwayScore score;
    do {
        std::array<char, 4> acids{fromAcid};
        CodonBytes walked = from;
        bool throughStop = false;
        for (int step = 0; step + 1 < changes; ++step) {
            walked[order[step]] = to[order[step]];
            acids[step + 1] = aminoAcidOf(walked, codons);
            throughStop = throughStop || acids[step + 1] == '*';
        }
        acids[changes] = toAcid;
        if (leaveOutStops && throughStop) continue;
        ++score.pathways;
        for (int step = 0; step < changes; ++step) {
            if (acids[step] == acids[step + 1])
                score.synonymous += 1;
            else
                score.nonSynonymous += 1;
        }
    } while (std::next_permutation(order.begin(), order.begin() + changes));
    return score;
}

// A codon as the engine compares it: upper case, U read as T; fewer bytes at the end of a text.
std::string_view prepareCodon(const std::string& text, size_t start, std::array<char, 3>& buffer) {
    size_t length = start < text.size() ? std::min<size_t>(3, text.size() - start) : 0;
    for (size_t k = 0; k < length; ++k) {
        char byte = static_cast<char>(upper(static_cast<unsigned char>(text[start + k])));
        buffer[k] = byte == 'U' ? 'T' : byte;
    }
    return std::string_view(buffer.data(), length);
}

bool holdsPartialGap(std::string_view codon) {
    return (codon.size() - std::count(codon.begin(), codon.end(), '-')) % 3 != 0;
}
}  // namespace

std::string RatioText(const DnDsResult& result) {
    return result.ratio ? FormatSingle(*result.ratio) : "NA";
}

CodonAminoAcidMap::CodonAminoAcidMap(const std::string& geneticCodeTable) {
    forEachLine(geneticCodeTable, [this](std::string_view line) {
        if (line.size() < 5) return;
        int index = codonIndex(line.substr(0, 3));
        if (index != kAbsent) letters_[index] = line.back();
    });
}

char CodonAminoAcidMap::AminoAcid(std::string_view codon) const {
    int index = codonIndex(codon);
    return index == kAbsent ? '\0' : letters_[index];
}

CodonDifferences CountCodonDifferences(std::string_view codon1, std::string_view codon2,
                                       const CodonAminoAcidMap& codons) {
    const CodonBytes from = codonBytes(codon1);
    const CodonBytes to = codonBytes(codon2);
    std::array<int, 3> differing{};
    int changes = 0;
    for (int k = 0; k < 3; ++k)
        if (upper(from[k]) != upper(to[k])) differing[changes++] = k;

    CodonDifferences result;
    if (changes == 0) return result;
    const char fromAcid = codons.AminoAcid(codon1);
    const char toAcid = codons.AminoAcid(codon2);
    PathwayScore score = scorePathways(from, to, differing, changes, fromAcid, toAcid, codons, true);
    if (score.pathways == 0) {
        // Every pathway passes through a stop codon (TAA -> TGG in the standard code). Leaving
        // them all out would leave nothing to average and lose a real difference; averaging over
        // all of them keeps n + s equal to the number of differing positions.
        score = scorePathways(from, to, differing, changes, fromAcid, toAcid, codons, false);
        result.onlyThroughStops = true;
    }
    const float pathways = static_cast<float>(score.pathways);
    result.n = score.nonSynonymous / pathways;
    result.s = score.synonymous / pathways;
    return result;
}

DnDsResult EstimateDnDs(const std::string& first, const std::string& second, GeneticCodeSelector code) {
    DnDsResult result;
    if (first.size() % 3 != 0 || second.size() % 3 != 0) {
        result.ok = false;
        return result;
    }
    const CodonAminoAcidMap codons(GeneticCodeTableText(code));
    const SiteMap sites(CodonSiteTable(code));

    std::array<char, 3> firstBuffer{}, secondBuffer{};
    for (size_t start = 0; start < first.size(); start += 3) {
        std::string_view w = prepareCodon(first, start, firstBuffer);
        std::string_view x = prepareCodon(second, start, secondBuffer);
        if (holdsPartialGap(w) || holdsPartialGap(x)) {
            result.ok = false;
            break;
        }
        const auto& codonSites = sites.find(w);
        if (!codonSites) continue;
        result.N += codonSites->nonSynonymous;
        result.S += codonSites->synonymous;
        CodonDifferences differences = CountCodonDifferences(w, x, codons);
        result.n += differences.n;
        result.s += differences.s;
        if (differences.onlyThroughStops) ++result.codonPairsOnlyThroughStops;
    }

    if (result.N != 0 && result.s != 0 && result.S != 0) {
        double ratio = (static_cast<double>(result.n) / result.N) / (static_cast<double>(result.s) / result.S);
        float single = static_cast<float>(ratio);
        if (std::isfinite(single)) result.ratio = single;
    }
    return result;
}

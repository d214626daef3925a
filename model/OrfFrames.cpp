/*
 * Turns a genetic code into direct codon tables for both strands and scans frames over the stored
 * residues with them. FramePieces cuts a frame at its stops into OrfPiece offsets;
 * PieceNucleotides and PiecePeptide later read a kept piece back from the same residues,
 * complementing and reversing on the fly for the reverse strand.
 */
#include "model/OrfFrames.h"

#include "model/Sequence.h"
#include "model/TextCleaning.h"

namespace {

// Base codes in the order the code tables index codons: T C A G = 0..3; complements are code ^ 2.
constexpr unsigned char kGap = 4;
constexpr unsigned char kOther = 5;

// Every byte starts as kOther; only the four codon bases, in upper and lower case, and '-' get
// codes of their own.
constexpr std::array<unsigned char, 256> MakeBaseCodes() {
    std::array<unsigned char, 256> codes{};
    for (auto& c : codes) c = kOther;
    for (unsigned char b = 0; b < 4; ++b) {
        codes[static_cast<unsigned char>(kCodonBases[b])] = b;
        codes[static_cast<unsigned char>(kCodonBases[b] - 'A' + 'a')] = b;
    }
    codes['-'] = kGap;
    return codes;
}
constexpr std::array<unsigned char, 256> kBaseCode = MakeBaseCodes();

// Reads the three bytes from at onward; e.g. codes 2, 3, 5 give 2*36 + 3*6 + 5 = 95, and the
// largest index is 215.
inline unsigned LookupIndex(const char* at) {
    return kBaseCode[static_cast<unsigned char>(at[0])] * 36u +
           kBaseCode[static_cast<unsigned char>(at[1])] * 6u + kBaseCode[static_cast<unsigned char>(at[2])];
}

// aminoAcids is indexed as 16a + 4b + c (0..63); a triple gap gives '-', and any other codon
// holding a gap or another byte gives 'X'.
char AminoAcidOf(std::string_view aminoAcids, unsigned a, unsigned b, unsigned c) {
    if (a < 4 && b < 4 && c < 4) return aminoAcids[a * 16 + b * 4 + c];
    if (a == kGap && b == kGap && c == kGap) return '-';
    return 'X';
}

unsigned ComplementCode(unsigned code) { return code < 4 ? code ^ 2u : code; }

CodonLookup MakeCodonLookup(std::string_view aminoAcids) {
    CodonLookup lookup;
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned z = 0; z < 6; ++z) {
                const unsigned index = x * 36 + y * 6 + z;
                lookup.forward[index] = AminoAcidOf(aminoAcids, x, y, z);
                // The reverse strand reads this codon as the complements of z, y, x, so a forward
                // TTA (0 0 2) is looked up as TAA (0 2 2).
                lookup.reverse[index] =
                    AminoAcidOf(aminoAcids, ComplementCode(z), ComplementCode(y), ComplementCode(x));
            }
    return lookup;
}

// Lower-case complement of every byte: the letters of a reverse-strand ORF.
std::array<char, 256> MakeLowerComplements() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = AsciiLower(ComplementLetter(static_cast<char>(c)));
    return table;
}

}  // namespace

const CodonLookup& CodonLookupFor(GeneticCodeSelector code) {
    // One lookup per NCBI table number 1..12; numbers without a table of their own hold the standard.
    static const std::array<CodonLookup, 12> lookups = [] {
        std::array<CodonLookup, 12> all;
        // Table indexes 0..11 take numbers 1..12; the static is built on the first call, and C++
        // lets only one thread run the initialiser.
        for (int number = 1; number <= 12; ++number) all[number - 1] = MakeCodonLookup(GeneticCodeTable(number - 1));
        return all;
    }();
    return lookups[GeneticCodeTableNumber(code) - 1];
}

void FramePieces(std::string_view residues, const CodonLookup& lookup, bool reverse, int frame,
                 long long minLength, std::vector<OrfPiece>& out) {
    const std::size_t n = residues.size();
    // skip is 0..2 for frames 1..3; without one whole codon after it the frame has no piece.
    const std::size_t skip = static_cast<std::size_t>(frame - 1);
    if (n < skip + 3) return;
    const std::size_t codons = (n - skip) / 3;
    const char* s = residues.data();
    const auto keep = [&](std::size_t left, std::size_t length) {
        if (static_cast<long long>(length) >= minLength) out.push_back({reverse, frame, left, length});
    };

    if (!reverse) {
        const std::size_t end = skip + 3 * codons;
        std::size_t pieceStart = skip;
        // E.g. n = 10, frame 2: codons at 1, 4, 7; a stop at 4 gives pieces (1, 3) and (7, 3), and
        // the stop is in neither.
        for (std::size_t i = skip; i < end; i += 3) {
            if (lookup.forward[LookupIndex(s + i)] == '*') {
                keep(pieceStart, i - pieceStart);
                pieceStart = i + 3;
            }
        }
        if (pieceStart < end) keep(pieceStart, end - pieceStart);
        return;
    }

    // Reverse frame f starts at letter f of the reverse complement, that is at residue n + 1 - f, and
    // runs towards residue 1: walk the codons from the right end of the residues to the left.
    const std::size_t right = n - skip;  // one past the first codon of the frame
    // E.g. n = 10, frame 1: right 10, last 1, codons at 7, 4, 1; residue 0 belongs to no codon.
    const std::size_t last = right - 3 * codons;  // left end of the frame's last whole codon
    std::size_t pieceEnd = right;
    for (std::size_t i = right; i > last;) {
        i -= 3;
        if (lookup.reverse[LookupIndex(s + i)] == '*') {
            keep(i + 3, pieceEnd - (i + 3));
            pieceEnd = i;
        }
    }
    if (pieceEnd > last) keep(last, pieceEnd - last);
}

std::optional<OrfPiece> FirstForwardPiece(std::string_view residues, const CodonLookup& lookup) {
    if (residues.size() < 3) return std::nullopt;
    const std::size_t end = 3 * (residues.size() / 3);
    std::size_t i = 0;
    while (i < end && lookup.forward[LookupIndex(residues.data() + i)] != '*') i += 3;
    return OrfPiece{false, 1, 0, i};
}

std::string PieceNucleotides(std::string_view residues, const OrfPiece& piece) {
    if (!piece.reverse) return std::string(residues.substr(piece.left, piece.length));
    static const std::array<char, 256> lowerComplement = MakeLowerComplements();
    std::string text(piece.length, '\0');
    // Walks the range backwards from its right end, so the first letter out is the complement of
    // the last residue.
    const char* source = residues.data() + piece.left + piece.length;
    for (char& c : text) c = lowerComplement[static_cast<unsigned char>(*--source)];
    return text;
}

std::string PiecePeptide(std::string_view residues, const CodonLookup& lookup, const OrfPiece& piece) {
    std::string peptide;
    peptide.reserve(piece.length / 3);
    const char* s = residues.data();
    if (!piece.reverse) {
        for (std::size_t i = piece.left; i + 3 <= piece.left + piece.length; i += 3)
            peptide += lookup.forward[LookupIndex(s + i)];
    } else {
        // Codons are taken from the right end leftwards, in the reverse strand's order; the test
        // comes before the subtraction, so i never drops below left.
        for (std::size_t i = piece.left + piece.length; i >= piece.left + 3; i -= 3)
            peptide += lookup.reverse[LookupIndex(s + i - 3)];
    }
    return peptide;
}

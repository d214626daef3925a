#include "model/OrfFrames.h"

namespace {

constexpr unsigned char kGap = 4;
constexpr unsigned char kOther = 5;

constexpr std::array<unsigned char, 256> MakeBaseCodes() {
    std::array<unsigned char, 256> codes{};
    for (auto& c : codes) c = kOther;
    codes['A'] = codes['a'] = 0;
    codes['C'] = codes['c'] = 1;
    codes['G'] = codes['g'] = 2;
    codes['T'] = codes['t'] = 3;
    codes['-'] = kGap;
    return codes;
}
constexpr std::array<unsigned char, 256> kBaseCode = MakeBaseCodes();

constexpr std::array<char, 256> MakeComplements() {
    std::array<char, 256> table{};
    for (auto& c : table) c = 'N';
    const char pairs[][2] = {{'A', 'T'}, {'T', 'A'}, {'G', 'C'}, {'C', 'G'}, {'R', 'Y'},
                             {'Y', 'R'}, {'K', 'M'}, {'M', 'K'}, {'B', 'V'}, {'V', 'B'},
                             {'D', 'H'}, {'H', 'D'}, {'W', 'W'}, {'S', 'S'}, {'-', '-'}};
    for (const auto& p : pairs) {
        table[static_cast<unsigned char>(p[0])] = p[1];
        if (p[0] >= 'A' && p[0] <= 'Z') table[static_cast<unsigned char>(p[0] - 'A' + 'a')] = p[1];
    }
    return table;
}
constexpr std::array<char, 256> kComplement = MakeComplements();

constexpr std::array<char, 256> MakeLowerComplements() {
    std::array<char, 256> table = MakeComplements();
    for (auto& c : table)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return table;
}
constexpr std::array<char, 256> kLowerComplement = MakeLowerComplements();

inline unsigned CodonIndex(const char* at) {
    return kBaseCode[static_cast<unsigned char>(at[0])] * 36u +
           kBaseCode[static_cast<unsigned char>(at[1])] * 6u + kBaseCode[static_cast<unsigned char>(at[2])];
}

char AminoAcidOf(const std::array<char, 64>& aminoAcids, unsigned a, unsigned b, unsigned c) {
    if (a < 4 && b < 4 && c < 4) return aminoAcids[a * 16 + b * 4 + c];
    if (a == kGap && b == kGap && c == kGap) return '-';
    return 'X';
}

unsigned ComplementCode(unsigned code) { return code < 4 ? 3 - code : code; }

}  // namespace

CodonLookup MakeCodonLookup(const std::array<char, 64>& aminoAcids) {
    CodonLookup lookup;
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned z = 0; z < 6; ++z) {
                const unsigned index = x * 36 + y * 6 + z;
                lookup.forward[index] = AminoAcidOf(aminoAcids, x, y, z);
                lookup.reverse[index] =
                    AminoAcidOf(aminoAcids, ComplementCode(z), ComplementCode(y), ComplementCode(x));
            }
    return lookup;
}

void FramePieces(std::string_view residues, const CodonLookup& lookup, bool reverse, int frame,
                 long long minLength, std::vector<OrfPiece>& out) {
    const std::size_t n = residues.size();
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
        for (std::size_t i = skip; i < end; i += 3) {
            if (lookup.forward[CodonIndex(s + i)] == '*') {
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
    const std::size_t last = right - 3 * codons;  // left end of the frame's last whole codon
    std::size_t pieceEnd = right;
    for (std::size_t i = right; i > last;) {
        i -= 3;
        if (lookup.reverse[CodonIndex(s + i)] == '*') {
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
    while (i < end && lookup.forward[CodonIndex(residues.data() + i)] != '*') i += 3;
    return OrfPiece{false, 1, 0, i};
}

std::string PieceNucleotides(std::string_view residues, const OrfPiece& piece) {
    if (!piece.reverse) return std::string(residues.substr(piece.left, piece.length));
    std::string text(piece.length, '\0');
    const char* source = residues.data() + piece.left + piece.length;
    for (char& c : text) c = kLowerComplement[static_cast<unsigned char>(*--source)];
    return text;
}

std::string PiecePeptide(std::string_view residues, const CodonLookup& lookup, const OrfPiece& piece) {
    std::string peptide;
    peptide.reserve(piece.length / 3);
    const char* s = residues.data();
    if (!piece.reverse) {
        for (std::size_t i = piece.left; i + 3 <= piece.left + piece.length; i += 3)
            peptide += lookup.forward[CodonIndex(s + i)];
    } else {
        for (std::size_t i = piece.left + piece.length; i >= piece.left + 3; i -= 3)
            peptide += lookup.reverse[CodonIndex(s + i - 3)];
    }
    return peptide;
}

char ComplementLetter(char letter) { return kComplement[static_cast<unsigned char>(letter)]; }

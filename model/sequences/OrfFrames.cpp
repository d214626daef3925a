#include "model/sequences/OrfFrames.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "model/basics/HugePages.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Base codes as every codon lookup reads them (kCodonBaseCode): T (or U) C A G = 0..3; complements
// are code ^ 2.
constexpr unsigned kGap = kGapBaseCode;
constexpr const std::array<unsigned char, 256>& kBaseCode = kCodonBaseCode;

unsigned ComplementCode(unsigned code) { return code < 4 ? code ^ 2u : code; }

// Letter of a codon of base codes, as the frame translation writes it.
char AminoAcidOf(std::string_view aminoAcids, unsigned a, unsigned b, unsigned c) {
    if (a < 4 && b < 4 && c < 4) return aminoAcids[a * 16 + b * 4 + c];
    if (a == kGap && b == kGap && c == kGap) return '-';
    return 'X';
}

// Amino acids by codon for one code: three base codes 0..5 index 216 entries.
struct CodonLookup {
    std::array<char, 216> forward{};  // the codon x y z as read
    std::array<char, 216> reverse{};  // its reverse complement, comp(z) comp(y) comp(x)
};

// Stop codons as triples of base codes 0..3, for the strand they are read on.
struct StopCodons {
    std::vector<std::array<unsigned, 3>> forward;
    std::vector<std::array<unsigned, 3>> reverse;  // triples x y z whose reverse complement is a stop
};

struct GeneticCodeScanData {
    CodonLookup lookup;
    StopCodons stops;
};

GeneticCodeScanData MakeScanData(std::string_view aminoAcids) {
    GeneticCodeScanData data;
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned z = 0; z < 6; ++z) {
                const unsigned index = x * 36 + y * 6 + z;
                data.lookup.forward[index] = AminoAcidOf(aminoAcids, x, y, z);
                data.lookup.reverse[index] =
                    AminoAcidOf(aminoAcids, ComplementCode(z), ComplementCode(y), ComplementCode(x));
                if (data.lookup.forward[index] == '*') data.stops.forward.push_back({x, y, z});
                if (data.lookup.reverse[index] == '*') data.stops.reverse.push_back({x, y, z});
            }
    return data;
}

const GeneticCodeScanData& ScanDataFor(GeneticCodeSelector code) {
    // One entry per NCBI table number 1..12; numbers without a table of their own hold the standard.
    static const std::array<GeneticCodeScanData, 12> all = [] {
        std::array<GeneticCodeScanData, 12> tables;
        for (int number = 1; number <= 12; ++number) tables[number - 1] = MakeScanData(GeneticCodeTable(number - 1));
        return tables;
    }();
    return all[GeneticCodeTableNumber(code) - 1];
}

inline unsigned LookupIndex(const char* at) {
    return kBaseCode[static_cast<unsigned char>(at[0])] * 36u +
           kBaseCode[static_cast<unsigned char>(at[1])] * 6u + kBaseCode[static_cast<unsigned char>(at[2])];
}

// Bit k of masks[b] is set when byte k of a 64-byte block is base b (either case; U as T).
struct BlockMasks {
    std::uint64_t masks[4] = {0, 0, 0, 0};
};

BlockMasks MasksOfBlock(const char* block) {
    BlockMasks result;
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);  // only 'T' and 't' fold to 't', and so on
    const __m128i letters[4] = {_mm_set1_epi8('t'), _mm_set1_epi8('c'), _mm_set1_epi8('a'), _mm_set1_epi8('g')};
    const __m128i uracil = _mm_set1_epi8('u');
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part)), fold);
        for (int b = 0; b < 4; ++b) {
            __m128i equal = _mm_cmpeq_epi8(bytes, letters[b]);
            if (b == 0) equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes, uracil));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(equal));
            result.masks[b] |= static_cast<std::uint64_t>(bits) << (16 * part);
        }
    }
#else
    for (int k = 0; k < 64; ++k) {
        const unsigned code = kBaseCode[static_cast<unsigned char>(block[k])];
        if (code < 4) result.masks[code] |= std::uint64_t{1} << k;
    }
#endif
    return result;
}

BlockMasks MasksAt(std::string_view residues, std::size_t block) {
    const std::size_t start = block * 64;
    if (start + 64 <= residues.size()) return MasksOfBlock(residues.data() + start);
    char padded[64] = {};  // zero bytes are no bases, so no codon reaches past the end
    std::memcpy(padded, residues.data() + start, residues.size() - start);
    return MasksOfBlock(padded);
}

std::uint64_t StopBits(const std::vector<std::array<unsigned, 3>>& stops, const BlockMasks& here,
                       const std::uint64_t (&next1)[4], const std::uint64_t (&next2)[4]) {
    std::uint64_t bits = 0;
    for (const auto& codon : stops) bits |= here.masks[codon[0]] & next1[codon[1]] & next2[codon[2]];
    return bits;
}

// Bits b of a 64-bit word whose position 64w + b has a given remainder mod 3: since 64 = 1 (mod 3),
// word w uses pattern (remainder - w) mod 3.
constexpr std::uint64_t PhasePattern(unsigned k) {
    std::uint64_t bits = 0;
    for (unsigned b = k; b < 64; b += 3) bits |= std::uint64_t{1} << b;
    return bits;
}
constexpr std::uint64_t kPhasePatterns[3] = {PhasePattern(0), PhasePattern(1), PhasePattern(2)};

inline std::uint64_t PhaseMask(std::size_t word, std::size_t remainder) {
    return kPhasePatterns[(remainder + 3 - word % 3) % 3];
}

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

OrfScan::OrfScan(std::string_view residues, GeneticCodeSelector code, bool bothStrands)
    : residues_(residues), bothStrands_(bothStrands) {
    if (residues.size() < 3) return;
    const StopCodons& stops = ScanDataFor(code).stops;
    const std::size_t blocks = (residues.size() + 63) / 64;
    words_ = blocks;
    // Every word is written below, so the arrays need no zeroing first.
    forwardStops_ = std::make_unique_for_overwrite<std::uint64_t[]>(blocks);
    if (bothStrands) reverseStops_ = std::make_unique_for_overwrite<std::uint64_t[]>(blocks);
    BlockMasks here = MasksAt(residues, 0);
    for (std::size_t block = 0; block < blocks; ++block) {
        const BlockMasks next = block + 1 < blocks ? MasksAt(residues, block + 1) : BlockMasks{};
        std::uint64_t shifted1[4], shifted2[4];  // the bases one and two places further on
        for (int b = 0; b < 4; ++b) {
            shifted1[b] = (here.masks[b] >> 1) | (next.masks[b] << 63);
            shifted2[b] = (here.masks[b] >> 2) | (next.masks[b] << 62);
        }
        forwardStops_[block] = StopBits(stops.forward, here, shifted1, shifted2);
        if (bothStrands) reverseStops_[block] = StopBits(stops.reverse, here, shifted1, shifted2);
        here = next;
    }
}

template <typename Visit>
void OrfScan::VisitPieces(long long minLength, Visit&& visit) const {
    const std::size_t n = residues_.size();
    const std::size_t words = words_;
    const auto offer = [&](bool reverse, std::size_t r, std::size_t left, std::size_t length) {
        if (static_cast<long long>(length) >= minLength)
            visit(OrfPiece{reverse, static_cast<int>(r) + 1, left, length});
    };
    for (std::size_t p = 0; p < 3; ++p) {
        if (n < p + 3) continue;
        // Forward frame p + 1: codons start at p, p + 3, ...; its pieces run from left to right.
        const std::size_t end = p + 3 * ((n - p) / 3);
        std::size_t start = p;
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = forwardStops_[w] & PhaseMask(w, p); bits != 0; bits &= bits - 1) {
                const std::size_t at = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
                offer(false, p, start, at - start);
                start = at + 3;
            }
        }
        if (start < end) offer(false, p, start, end - start);
    }
    if (!bothStrands_) return;
    for (std::size_t r = 0; r < 3; ++r) {
        if (n < r + 3) continue;
        // Reverse frame r + 1 begins at residue n - r (1-based) and runs leftwards: its codons start
        // at n - r - 3, n - r - 6, ... down to (n - r) mod 3, and its pieces run from right to left.
        const std::size_t remainder = (n - r) % 3;
        std::size_t end = n - r;
        for (std::size_t w = words; w-- > 0;) {
            for (std::uint64_t bits = reverseStops_[w] & PhaseMask(w, remainder); bits != 0;) {
                const unsigned top = 63u - static_cast<unsigned>(__builtin_clzll(bits));
                bits &= ~(std::uint64_t{1} << top);
                const std::size_t at = 64 * w + top;
                offer(true, r, at + 3, end - (at + 3));
                end = at;
            }
        }
        if (end > remainder) offer(true, r, remainder, end - remainder);
    }
}

void OrfScan::ForEachPiece(long long minLength, const std::function<void(const OrfPiece&)>& visit) const {
    VisitPieces(minLength, visit);
}

std::optional<OrfPiece> OrfScan::LongestPiece() const {
    std::optional<OrfPiece> best;
    VisitPieces(0, [&](const OrfPiece& piece) {
        if (!best || piece.length > best->length) best = piece;
    });
    return best;
}

std::optional<OrfPiece> FirstForwardPiece(std::string_view residues, GeneticCodeSelector code) {
    if (residues.size() < 3) return std::nullopt;
    const CodonLookup& lookup = ScanDataFor(code).lookup;
    const std::size_t end = 3 * (residues.size() / 3);
    std::size_t i = 0;
    while (i < end && lookup.forward[LookupIndex(residues.data() + i)] != '*') i += 3;
    return OrfPiece{false, 1, 0, i};
}

std::string_view PieceNucleotides(std::string_view residues, const OrfPiece& piece, std::string& scratch) {
    if (!piece.reverse) return residues.substr(piece.left, piece.length);
    // Lower-case complement of every byte: the letters of a reverse-strand ORF.
    static const std::array<char, 256> lowerComplement = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c) table[c] = AsciiLower(ComplementLetter(static_cast<char>(c)));
        return table;
    }();
    // The scratch only grows: no piece pays for clearing it.
    if (scratch.size() < piece.length) scratch.resize(piece.length);
    const char* source = residues.data() + piece.left + piece.length;
    char* letters = scratch.data();
    for (std::size_t k = 0; k < piece.length; ++k) letters[k] = lowerComplement[static_cast<unsigned char>(*--source)];
    return std::string_view(letters, piece.length);
}

void AppendOrfRecord(std::string& out, std::string_view label, std::string_view residues, const OrfPiece& piece,
                     std::string& scratch) {
    AppendFastaRecord(out, label, PieceNucleotides(residues, piece, scratch));
}

std::string PiecePeptide(std::string_view residues, GeneticCodeSelector code, const OrfPiece& piece) {
    const CodonLookup& lookup = ScanDataFor(code).lookup;
    std::string peptide;
    peptide.reserve(piece.length / 3);
    const char* s = residues.data();
    if (!piece.reverse) {
        for (std::size_t i = piece.left; i + 3 <= piece.left + piece.length; i += 3)
            peptide += lookup.forward[LookupIndex(s + i)];
    } else {
        for (std::size_t i = piece.left + piece.length; i >= piece.left + 3; i -= 3)
            peptide += lookup.reverse[LookupIndex(s + i - 3)];
    }
    return peptide;
}

std::size_t WriteFoundOrfs(std::string_view residues, const std::string& name, GeneticCodeSelector code,
                           long long minLength, bool bothStrands, std::string& out,
                           const std::function<void(std::string&)>& drain) {
    const OrfScan scan(residues, code, bothStrands);
    constexpr std::size_t kDrainSize = 1 << 20;
    if (!drain) {
        std::size_t size = out.size();
        scan.VisitPieces(minLength, [&](const OrfPiece& piece) { size += piece.length + name.size() + 48; });
        out.reserve(size);
        AdviseHugePages(out.data() + out.size(), size - out.size());
    }
    std::size_t k = 0;  // counts from 1 again on the reverse strand
    std::size_t written = 0;
    bool reverseSeen = false;
    std::string label = name + '-';  // then k, " length=n" and the strand
    const std::size_t labelStart = label.size();
    std::string scratch;  // a reverse piece's letters
    scan.VisitPieces(minLength, [&](const OrfPiece& piece) {
        ++written;
        if (piece.reverse && !reverseSeen) {
            reverseSeen = true;
            k = 0;
        }
        label.resize(labelStart);
        AppendNumber(label, ++k);
        label += " length=";
        AppendNumber(label, piece.length);
        label += piece.reverse ? " -" : " +";
        AppendOrfRecord(out, label, residues, piece, scratch);
        if (drain && out.size() >= kDrainSize) drain(out);
    });
    return written;
}

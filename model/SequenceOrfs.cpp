// The ORF searches of Sequence: FindOrfs, LongestOrf, ClosestOrf and their alignment score.
#include <algorithm>
#include <vector>

#include "model/OrfFrames.h"
#include "model/Sequence.h"

namespace {

// Appends every frame's pieces of at least minLength, in search order: forward frames 1, 2, 3, then
// (both strands) reverse frames 1, 2, 3.
std::vector<OrfPiece> QualifyingPieces(std::string_view residues, const CodonLookup& lookup, long long minLength,
                                       bool bothStrands) {
    std::vector<OrfPiece> pieces;
    for (const bool reverse : {false, true}) {
        if (reverse && !bothStrands) break;
        for (int frame = 1; frame <= 3; ++frame) FramePieces(residues, lookup, reverse, frame, minLength, pieces);
    }
    return pieces;
}

// The header is '>' and the name, the label, the value and the strand sign; the nucleotides follow
// with no line end.
std::string OrfRecord(const std::string& name, std::string_view label, long long value, const OrfPiece& piece,
                      std::string_view residues, bool header) {
    std::string text;
    if (header) {
        text = ">" + name;
        text += label;
        text += std::to_string(value);
        text += piece.reverse ? " -\r\n" : " +\r\n";
    }
    text += PieceNucleotides(residues, piece);
    return text;
}

void RemoveLineBreaks(std::string& text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

std::string Sequence::FindOrfs(const std::string& name, GeneticCodeSelector code, long long minLength,
                               bool bothStrands) const {
    const std::vector<OrfPiece> pieces = QualifyingPieces(residues_, CodonLookupFor(code), minLength, bothStrands);
    std::size_t size = 0;
    // Reserves room for each piece's letters, the name, and the rest of its header and line ends.
    for (const auto& piece : pieces) size += piece.length + name.size() + 32;
    std::string text;
    text.reserve(size);
    long long k = 0;
    bool reverseSeen = false;
    for (const auto& piece : pieces) {
        if (piece.reverse && !reverseSeen) {
            reverseSeen = true;
            // Record numbers restart on the reverse strand: forward pieces are name-1, name-2,
            // ..., and then the reverse pieces start again at name-1.
            k = 0;
        }
        text += '>';
        text += name;
        text += '-';
        text += std::to_string(++k);
        text += " length=";
        text += std::to_string(piece.length);
        text += piece.reverse ? " -\r\n" : " +\r\n";
        if (piece.reverse) {
            text += PieceNucleotides(residues_, piece);
        } else {
            // Forward letters are copied as stored, without any case change; reverse ones come
            // back as the lower-case complement.
            text.append(residues_, piece.left, piece.length);
        }
        text += "\r\n";
    }
    return text;
}

std::string Sequence::LongestOrf(const std::string& name, bool header, GeneticCodeSelector code, long long minLength,
                                 bool bothStrands) const {
    const CodonLookup& lookup = CodonLookupFor(code);
    const std::optional<OrfPiece> first = FirstForwardPiece(residues_, lookup);
    if (!first) return "";
    // The first forward piece is the starting best whatever its length, so only a longer piece can
    // replace it; minLength is applied to the winner alone.
    OrfPiece best = *first;
    std::vector<OrfPiece> longer;
    for (const bool reverse : {false, true}) {
        if (reverse && !bothStrands) break;
        for (int frame = 1; frame <= 3; ++frame) {
            // Only pieces longer than the best so far can win; among them the first longest does.
            longer.clear();
            // Asking for at least best + 1 letters lets FramePieces drop every piece that cannot
            // win; because best grows inside the loop, the strict > keeps the earliest of equal
            // lengths.
            FramePieces(residues_, lookup, reverse, frame, static_cast<long long>(best.length) + 1, longer);
            for (const auto& piece : longer)
                if (piece.length > best.length) best = piece;
        }
    }
    if (static_cast<long long>(best.length) < minLength) return "";
    return OrfRecord(name, " longest lenth=", static_cast<long long>(best.length), best, residues_, header);
}

std::string Sequence::ClosestOrf(std::string& reference, const std::string& name, bool header,
                                 GeneticCodeSelector code, long long minLength, bool bothStrands) const {
    // Strips CR and LF from the caller's reference in place before scoring.
    RemoveLineBreaks(reference);
    const CodonLookup& lookup = CodonLookupFor(code);
    const std::optional<OrfPiece> first = FirstForwardPiece(residues_, lookup);
    if (!first) return "";
    OrfPiece best = *first;
    std::string peptide = PiecePeptide(residues_, lookup, best);
    long long bestScore = OrfAlignmentScore(peptide, reference);
    for (const auto& piece : QualifyingPieces(residues_, lookup, minLength, bothStrands)) {
        peptide = PiecePeptide(residues_, lookup, piece);
        const long long score = OrfAlignmentScore(peptide, reference);
        // Only a strictly higher score replaces the first forward piece, which is not held to
        // minLength itself; if it stays best but is shorter than minLength, the result is empty.
        if (score > bestScore) {
            best = piece;
            bestScore = score;
        }
    }
    if (static_cast<long long>(best.length) < minLength) return "";
    return OrfRecord(name, " similarest simscore=", bestScore, best, residues_, header);
}

// Global alignment score of a and b: +10 per match, -2 per mismatch and -1 per gap letter. Both
// inputs lose CR and LF in place. E.g. "MK" against "MR" scores 10 - 2 = 8, and "M" against ""
// scores -1.
long long OrfAlignmentScore(std::string& a, std::string& b) {
    RemoveLineBreaks(a);
    RemoveLineBreaks(b);
    // Two rows of the (|a| + 1) x (|b| + 1) matrix are enough for the last cell.
    std::vector<long long> previous(b.size() + 1), current(b.size() + 1);
    // Row 0 scores j leading gaps, each -1.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = -static_cast<long long>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = -static_cast<long long>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const long long diagonal = previous[j - 1] + (a[i - 1] == b[j - 1] ? 10 : -2);
            current[j] = std::max({previous[j] - 1, diagonal, current[j - 1] - 1});
        }
        // After the swap previous holds row i, so after the last row previous[|b|] is the full
        // score.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

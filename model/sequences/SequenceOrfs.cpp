// The ORF searches of Sequence: FindOrfs, LongestOrf, ClosestOrf and their alignment score.
#include <algorithm>
#include <vector>

#include "model/files/TextFileWriter.h"
#include "model/sequences/OrfFrames.h"
#include "model/sequences/Sequence.h"

namespace {

// The record of the one ORF these searches give, without the line end after its nucleotides (the
// callers end it); its nucleotides alone without the header.
std::string OrfRecord(const std::string& name, std::string_view label, long long value, const OrfPiece& piece,
                      std::string_view residues, bool header) {
    std::string scratch;
    // Without a header, only the piece's nucleotides are given, through FastaResidueLine.
    if (!header) return std::string(FastaResidueLine(PieceNucleotides(residues, piece, scratch)));
    std::string text;
    AppendOrfRecord(text, name + std::string(label) + std::to_string(value) + (piece.reverse ? " -" : " +"), residues,
                    piece, scratch);
    // The record's closing CR LF (two bytes) is cut, so the caller supplies the line end.
    text.resize(text.size() - 2);
    return text;
}

void RemoveLineBreaks(std::string& text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

std::string Sequence::FindOrfs(const std::string& name, GeneticCodeSelector code, long long minLength,
                               bool bothStrands) const {
    std::string text;
    WriteFoundOrfs(Residues(), name, code, minLength, bothStrands, text);
    return text;
}

std::string Sequence::LongestOrf(const std::string& name, bool header, GeneticCodeSelector code, long long minLength,
                                 bool bothStrands) const {
    const std::optional<OrfPiece> best = OrfScan(Residues(), code, bothStrands).LongestPiece();
    // No piece at all, or a longest piece shorter than minLength, gives "".
    if (!best || static_cast<long long>(best->length) < minLength) return "";
    return OrfRecord(name, " longest lenth=", static_cast<long long>(best->length), *best, Residues(), header);
}

std::string Sequence::ClosestOrf(std::string& reference, const std::string& name, bool header,
                                 GeneticCodeSelector code, long long minLength, bool bothStrands) const {
    RemoveLineBreaks(reference);
    // The first forward piece is the starting best whatever its length, and it is scored against
    // the cleaned reference.
    const std::optional<OrfPiece> first = FirstForwardPiece(Residues(), code);
    if (!first) return "";
    OrfPiece best = *first;
    std::string peptide = PiecePeptide(Residues(), code, best);
    long long bestScore = OrfAlignmentScore(peptide, reference);
    OrfScan(Residues(), code, bothStrands).ForEachPiece(minLength, [&](const OrfPiece& piece) {
        peptide = PiecePeptide(Residues(), code, piece);
        const long long score = OrfAlignmentScore(peptide, reference);
        // Only a strictly higher score replaces the best, so among equal scores the earlier piece
        // wins.
        if (score > bestScore) {
            best = piece;
            bestScore = score;
        }
    });
    // The starting piece may be shorter than minLength; if no piece beat it, nothing is returned.
    if (static_cast<long long>(best.length) < minLength) return "";
    return OrfRecord(name, " similarest simscore=", bestScore, best, Residues(), header);
}

long long OrfAlignmentScore(std::string& a, std::string& b) {
    RemoveLineBreaks(a);
    RemoveLineBreaks(b);
    // Two rows of the (|a| + 1) x (|b| + 1) matrix are enough for the last cell.
    std::vector<long long> previous(b.size() + 1), current(b.size() + 1);
    // First row: aligning j letters of b against nothing costs j gaps of -1.
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = -static_cast<long long>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = -static_cast<long long>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const long long diagonal = previous[j - 1] + (a[i - 1] == b[j - 1] ? 10 : -2);
            // The cell takes the best of a gap in b, a match or mismatch, and a gap in a.
            current[j] = std::max({previous[j] - 1, diagonal, current[j - 1] - 1});
        }
        // After the swap, previous holds row i; the old row is overwritten in the next pass.
        std::swap(previous, current);
    }
    // With an empty a this is -|b|. For "AB" against "AC" it is 10 - 2 = 8.
    return previous[b.size()];
}

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sequences/GeneticCode.h"

// The frame scanning behind the ORF searches. A frame's translation is split at its stop codons into
// pieces; a piece is kept in residue coordinates, so nucleotides and peptides are cut only for the
// pieces a search keeps. Stop codons of all six frames are found in one pass over the residue bytes,
// without building translations or the reverse complement.

// One piece: residues [left, left + length) on the forward strand; on the reverse strand the piece's
// nucleotides are the reverse complement of that range. frame is 1..3 on its own strand.
struct OrfPiece {
    bool reverse = false;
    int frame = 1;
    std::size_t left = 0;
    std::size_t length = 0;  // nucleotides: 3 per amino acid
};

// The stop codons of one record's frames, found once; the pieces are then visited frame by frame.
class OrfScan {
public:
    // Marks the stop codons of the forward frames and, with bothStrands, of the reverse frames.
    OrfScan(std::string_view residues, GeneticCodeSelector code, bool bothStrands);

    // Calls visit for every piece of at least minLength nucleotides in search order: forward frames
    // 1, 2, 3, then (both strands) reverse frames 1, 2, 3, each frame's pieces in the frame's own
    // order. Empty pieces between stops and before a leading stop count as pieces; after a final
    // stop there is no further piece, and a frame of fewer than three letters has none.
    void ForEachPiece(long long minLength, const std::function<void(const OrfPiece&)>& visit) const;

    // The longest piece, the first in search order among equally long ones; nothing when the
    // residues hold fewer than three letters.
    std::optional<OrfPiece> LongestPiece() const;

private:
    friend std::size_t WriteFoundOrfs(std::string_view, const std::string&, GeneticCodeSelector, long long, bool,
                                      std::string&, const std::function<void(std::string&)>&);
    template <typename Visit>
    void VisitPieces(long long minLength, Visit&& visit) const;

    std::string_view residues_;
    bool bothStrands_;
    std::size_t words_ = 0;
    std::unique_ptr<std::uint64_t[]> forwardStops_;  // bit i: a stop codon starts at residue i (0-based)
    std::unique_ptr<std::uint64_t[]> reverseStops_;  // bit i: the reverse complement of residues i..i+2 is a stop
};

// The first piece of forward frame 1; nothing when the residues hold fewer than three letters.
std::optional<OrfPiece> FirstForwardPiece(std::string_view residues, GeneticCodeSelector code);

// The piece's nucleotides: as stored on the forward strand; on the reverse strand their lower-case
// reverse complement, made in scratch (reused from piece to piece).
std::string_view PieceNucleotides(std::string_view residues, const OrfPiece& piece, std::string& scratch);

// Appends the piece as one record, laid out by the program's record writer (AppendFastaRecord): the
// header line of label, then the piece's nucleotides.
void AppendOrfRecord(std::string& out, std::string_view label, std::string_view residues, const OrfPiece& piece,
                     std::string& scratch);

// The piece's peptide, as the frame's translation writes it ('X' for a codon the code does not hold).
std::string PiecePeptide(std::string_view residues, GeneticCodeSelector code, const OrfPiece& piece);

// Appends the records of Sequence::FindOrfs for the residues to out. With a drain, out is handed to it
// (to be written and emptied) whenever it holds a megabyte or more, so a long record's ORFs never need
// to be held at once; what is left at the end stays in out. Returns how many ORFs were appended.
std::size_t WriteFoundOrfs(std::string_view residues, const std::string& name, GeneticCodeSelector code,
                           long long minLength, bool bothStrands, std::string& out,
                           const std::function<void(std::string&)>& drain = {});

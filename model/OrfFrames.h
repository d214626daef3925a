#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/GeneticCode.h"

// The frame scanning behind the ORF searches. A frame's translation is split at its stop codons into
// pieces; a piece is kept in residue coordinates, so nucleotides and peptides are cut only for the
// pieces a search keeps. Codons are looked up directly from the residue bytes, on both strands,
// without building translations or the reverse complement.

// Amino acids by codon for one genetic code. Every byte has a code 0..5 (T, C, A, G in either case,
// '-', anything else); three codes make an index 0..215. The gap codon gives '-', every codon the
// code does not hold 'X', as the frame translations of the ORF searches write them.
struct CodonLookup {
    std::array<char, 216> forward{};  // amino acid of the codon x y z as read
    std::array<char, 216> reverse{};  // amino acid of its reverse complement, comp(z) comp(y) comp(x)
};

// The lookup of the code a selector translates with; built once, shared by all threads.
const CodonLookup& CodonLookupFor(GeneticCodeSelector code);

// One piece: residues [left, left + length) on the forward strand; on the reverse strand the piece's
// nucleotides are the reverse complement of that range. frame is 1..3 on its own strand.
struct OrfPiece {
    bool reverse = false;
    int frame = 1;
    std::size_t left = 0;
    std::size_t length = 0;  // nucleotides: 3 per amino acid
};

// Appends, in the frame's own order, every piece of the frame whose length is at least minLength.
// Empty pieces between stops and before a leading stop count as pieces; after a final stop there is
// no further piece, and a frame of fewer than three letters has none.
void FramePieces(std::string_view residues, const CodonLookup& lookup, bool reverse, int frame,
                 long long minLength, std::vector<OrfPiece>& out);

// The first piece of forward frame 1; nothing when the residues hold fewer than three letters.
std::optional<OrfPiece> FirstForwardPiece(std::string_view residues, const CodonLookup& lookup);

// The piece's nucleotides: as stored on the forward strand, the lower-case reverse complement on the
// reverse strand.
std::string PieceNucleotides(std::string_view residues, const OrfPiece& piece);
// The piece's peptide ('X' for unknown codons).
std::string PiecePeptide(std::string_view residues, const CodonLookup& lookup, const OrfPiece& piece);

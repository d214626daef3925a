#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "model/sequences/GeneticCode.h"
#include "model/sequences/ResidueStore.h"

// The residues of one FASTA record: DNA, RNA or protein letters and the gap letter '-'. Letters are
// bytes, never validated, their case kept. Positions count bytes and start at 1; a position or
// count outside the text gives an empty text or 0, never an error.
//
// A plain value type: copies are independent. The residues of a loaded set live in the set's
// residue blocks, which never change and are shared by copies; changing a sequence gives it a text
// of its own.
class Sequence {
public:
    Sequence() = default;
    // A sequence set from text, cleaned as SetResidues cleans it.
    explicit Sequence(std::string text) { SetResidues(std::move(text)); }
    // A sequence viewing residues that are already clean in a residue block.
    explicit Sequence(SharedResidues residues);

    // Removes every CR and LF, then every half-width and full-width blank, and stores the rest as
    // the whole residue text. Tabs and all other bytes stay. The overload for a modifiable text
    // writes the cleaned text back into the caller's variable.
    void SetResidues(std::string& text);
    void SetResidues(std::string&& text);
    void SetResidues(const std::string& text);

    // Stores text that is already clean (no CR, LF or blank) without another cleaning pass: for code
    // that builds residues from residues.
    void SetCleanResidues(std::string&& text) {
        shared_ = {};
        residues_ = std::move(text);
    }
    // Moves the residues out, leaving the sequence empty: for a reader that reuses their buffer.
    std::string TakeResidues();

    // The stored residues, unwrapped; valid while the sequence is unchanged.
    std::string_view Residues() const { return shared_.block ? shared_.bytes : std::string_view(residues_); }

    // The complement of every letter, upper case (A-T, G-C, R-Y, K-M, B-V, D-H, W, S and '-' map to
    // themselves; U becomes A, so an RNA strand keeps its information; anything else becomes N);
    // reversed for ReverseComplement.
    std::string ReverseComplement() const;
    std::string Complement() const;

    // The protein text, codon by codon from position start, by the given code. A codon the code does
    // not hold adds unknownCodon with its blanks removed; letters after the last whole codon are
    // ignored. With reverseComplementFirst the reverse complement is translated instead.
    std::string Translate(GeneticCodeSelector code = 0, std::string_view unknownCodon = "X", long long start = 1,
                          bool reverseComplementFirst = false) const;

    // The first n letters (all when shorter); "" when n < 1.
    std::string Left(long long n) const;
    // The last n letters (all when n passes the length); "" when n < 1.
    std::string Right(long long n) const;
    // At most length letters from start on; "" when start < 1, start past the end or length < 1.
    std::string Mid(long long start, long long length) const;
    // The whole text; with wrapped, cut into lines of 60 letters by WrapLines.
    std::string Text(bool wrapped = false) const;
    // Number of letters; without countGaps the '-' letters are not counted.
    long long Length(bool countGaps = true) const;

    // Replaces the length letters from start (clipped at the end of the text) by text, in place.
    // False, with nothing changed, when start is not in 1..Length() + 1 or length < 0.
    bool ReplaceAt(long long start, long long length, std::string_view text);
    // Replaces every occurrence of sought at or after position start by replacement, in place, and
    // returns the whole new text. An empty sought or a start past the end changes nothing.
    std::string ReplaceAll(std::string_view sought, std::string_view replacement, long long start = 1,
                           bool caseSensitive = true);

    // Position of the first / last letter that is not '-'; 0 when there is none.
    long long FirstResiduePosition() const;
    long long LastResiduePosition() const;

    // Fraction of G, C and S (either case) among the letters that are not '-'; 0 when there are none.
    float GcContent() const;

    // The codon of reading frame 1 that holds position p; shorter at the end of the text, "" when p
    // is outside the text.
    std::string CodonAt(long long p) const;

    // Open reading frames: stretches of a frame's translation between stop codons (or a frame's end),
    // no start codon required, on forward frames 1-3 and, with bothStrands, reverse frames 1-3. A
    // stretch qualifies with at least minLength nucleotides. Records hold nucleotides without the stop,
    // reverse-strand ones in lower case; line ends are CR LF.
    // Every qualifying ORF as ">name-k length=n +" (or " -") records, forward ones first, k counting
    // from 1 on each strand; "" when none qualifies.
    std::string FindOrfs(const std::string& name, GeneticCodeSelector code = 0, long long minLength = 90,
                         bool bothStrands = true) const;
    // The longest ORF (the first one among equally long ones), with the header ">name longest lenth=n +"
    // when header is set; "" when it is shorter than minLength.
    std::string LongestOrf(const std::string& name, bool header, GeneticCodeSelector code = 0,
                           long long minLength = 90, bool bothStrands = true) const;
    // The ORF whose peptide scores best against the reference (OrfAlignmentScore), with the header
    // ">name similarest simscore=s +" when header is set; "" when it is shorter than minLength. CR and
    // LF are removed from the caller's reference.
    std::string ClosestOrf(std::string& reference, const std::string& name, bool header,
                           GeneticCodeSelector code = 0, long long minLength = 90, bool bothStrands = true) const;

    bool operator==(const Sequence& other) const { return Residues() == other.Residues(); }

private:
    // Gives the sequence a text of its own before it is changed in place.
    std::string& ownResidues();

    std::string residues_;   // the residues, unless shared_ holds them
    SharedResidues shared_;  // residues in a block, when its block is set
};

// Lines of width letters, each followed by CR LF, then the rest without a line end. The rest
// (shorter than width) is left in the caller's variable. A width below 1 cuts nothing.
std::string WrapLines(std::string& text, int width = 60);

// Complement of one letter, as Sequence::Complement maps it.
char ComplementLetter(char letter);
// Reverse complement of a text, as Sequence::ReverseComplement builds it.
std::string ReverseComplementText(std::string_view text);

// Global alignment score of two texts: match +10, mismatch -2, gap -1, case counts. CR and LF are
// removed from both callers' texts first.
long long OrfAlignmentScore(std::string& a, std::string& b);

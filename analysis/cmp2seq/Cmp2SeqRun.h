#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "model/runs/BatchItems.h"
#include "model/sequences/DnDs.h"
#include "model/sequences/GeneticCode.h"
#include "model/runs/RunReporter.h"

// Comparing the two sequences of one gene: the first two records of a FASTA file, or two typed texts.
// DNA mode counts differing positions; Codon mode counts differing codons and estimates (n/N)/(s/S).

enum class Cmp2SeqMode { Dna, Codon };

// --- Counting ------------------------------------------------------------------------------------

// Positions 1..max length at which the bytes differ exactly (case counts); a position beyond the end
// of the shorter text differs from any byte.
long long CountDifferingPositions(std::string_view first, std::string_view second);
// Codons 1..max length / 3 that differ exactly; a codon cut short by the end of a text is compared
// as it stands (shorter, or empty).
long long CountDifferingCodons(std::string_view first, std::string_view second);

// --- Log texts -----------------------------------------------------------------------------------

// What the window's log shows until its first run (and what a typed DNA pair reports with K = 0).
std::string Cmp2SeqDesignLogText();
// The result lines of one listed pair: DNA mode the mutation count, Codon mode six lines with the
// estimate; each line ends with CR LF.
std::string PairResultLines(Cmp2SeqMode mode, long long differences, const DnDsResult& estimate);
// The result of a typed pair: seven lines joined by CR LF, the last without a line end. DNA mode
// reports zero estimates and "NA".
std::string TypedPairResultText(Cmp2SeqMode mode, long long differences, const DnDsResult& estimate);

inline constexpr std::string_view kCodonLengthError = "ERROR! Codon length is not in multiples of 3!";
// The reason of a listed pair's failure line for the same fault.
inline constexpr const char* kCodonLengthReason = "codon length is not in multiples of 3 in";

// --- The pair view -------------------------------------------------------------------------------

// What the sequence viewer shows: the two names, the residues upper-cased (ASCII) one column per
// site, and a mark per column: ' ' none, '*' differing base, '@' codon with the same amino acid,
// '#' codon with another one.
struct PairView {
    std::string name1, name2;
    std::string row1, row2;
    std::string marks;          // one byte per column
    long long differences = 0;  // differing columns (DNA mode) or codons (Codon mode) as marked
    size_t columns() const { return marks.size(); }
};

PairView MakePairView(std::string name1, std::string name2, std::string_view first, std::string_view second,
                      Cmp2SeqMode mode, GeneticCodeSelector code);

// Cell colours (0x00BBGGRR) by letter; '\0' stands for an empty cell. The window's own fill and the
// typed pair use different colours for G, C and the rest.
enum class GridPalette { Window, Typed };
std::uint32_t BaseCellColor(char letter, GridPalette palette);

// The aligned companion the align-first run writes beside a listed file.
std::string Cmp2SeqCompanionPath(const std::string& listed, Cmp2SeqMode mode);
// Which file the pair view of a listed file shows: the file itself, or with fromCompanion its
// aligned companion (the MUSCLE one when DNA mode has one, else PRANK's).
std::string PairViewSource(const std::string& listed, bool fromCompanion, Cmp2SeqMode mode);

struct PairViewLoad {
    bool ok = false;
    PairView view;
    std::string status;  // the status text when not ok
};
PairViewLoad LoadPairView(const std::string& listed, bool fromCompanion, Cmp2SeqMode mode, GeneticCodeSelector code);

// --- Typed pair ----------------------------------------------------------------------------------

// A typed text as compared: every CR LF pair removed, then every blank; case and lone LFs stay.
std::string CleanTypedSequence(std::string text);

struct TypedPairResult {
    bool nothingToCompare = false;  // both texts empty after cleaning: nothing changes
    bool codonLengthError = false;  // Codon mode, not whole codons: the view shows, no log text
    PairView view;
    std::string logText;
};
TypedPairResult CompareTypedPair(const std::string& text1, const std::string& text2, Cmp2SeqMode mode,
                                 GeneticCodeSelector code);

// --- The file run ----------------------------------------------------------------------------------

struct Cmp2SeqOptions {
    BatchItems items;  // the ticked files, read when Run was pressed
    Cmp2SeqMode mode = Cmp2SeqMode::Dna;
    GeneticCodeSelector code = 0;
    bool alignFirst = false;  // align each pair (MUSCLE for DNA, PRANK -codon for Codon) before comparing
    std::string workFolder;   // a copy of the work folder, taken when the run starts
};

enum class Cmp2SeqOutcome { Completed, AlignerMissing, Cancelled };

// Compares each ticked file's first two records and appends the results to the log. Align-first
// writes the aligned companion beside each file (whole or not at all) with the records in their
// input order. A file that cannot be compared fails with its reason and the run goes on with the
// next: one that cannot be read or aligned, one with fewer than two records, a pair that is not
// two nucleotide sequences (a record without residues, or of protein), and in Codon mode a pair that
// is not made of whole codons (whose status is kCodonLengthError until the next file). Only a missing
// aligner stops the run.
Cmp2SeqOutcome ComparePairFiles(const Cmp2SeqOptions& options, RunReporter& reporter);

// "MUSCLE was not found at <path> (install the package muscle3)" (PRANK in codon mode) when the mode's aligner cannot
// be run.
std::optional<std::string> MissingCmp2SeqAligner(Cmp2SeqMode mode);

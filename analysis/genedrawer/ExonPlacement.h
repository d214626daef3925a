#pragma once
#include <optional>
#include <string>
#include <string_view>

class CancelToken;
class SequenceSet;

// Where an exon sequence lies on its gene sequence: found by text search when both come from the
// same sample, by a MAFFT pair alignment when the exon comes from another sample.

inline constexpr const char* kExonNotAligned = "Not aligned successfully between geneSeq and exonSeq!";

// Work files of the pair alignments, in the run's private folder: the forward pair and its
// alignment, then the pair with the exon's reverse complement and its alignment.
inline constexpr const char* kPairFile = "_2draw.fas";
inline constexpr const char* kPairAlignmentFile = "_2draw_align.fas";
inline constexpr const char* kReversePairFile = "_2draw_cmp.fas";
inline constexpr const char* kReversePairAlignmentFile = "_2draw_cmp_align.fas";
// Names of the two records in a pair file.
inline constexpr const char* kPairGeneName = "gene_seq";
inline constexpr const char* kPairExonName = "exon_seq";

// An alignment places the exon only when its mean pair score reaches this.
inline constexpr double kMinimumPairScore = 0.85;

struct ExonPlacement {
    // Gene positions from 1, the last one included (the convention of the table page's Start and
    // End); 0 and 0 when the exon is not placed.
    long long start = 0;
    long long end = 0;
    std::string message;     // "" when placed; else why not, one line for the status bar
    bool cancelled = false;  // the run was cancelled while MAFFT worked on this exon
    bool placed() const { return start >= 1 && end >= start; }
};

// Same sample: the first occurrence of the exon in the gene, else of its reverse complement.
// Letters compare ignoring ASCII case (the reverse complement is built in upper case, and soft-masked
// lower-case letters carry no identity of their own).
ExonPlacement FindExonInGene(std::string_view gene, std::string_view exon);

// What a MAFFT pair alignment says: its mean pair score and, when the exon record has letters, the
// gene positions its first and last letters are aligned with. Columns where MAFFT opened a gap in the
// gene do not count as gene positions, so an insertion in the exon does not shift its end.
struct PairAlignmentPlacement {
    std::optional<float> score;  // nothing for an alignment without a scored pair
    long long start = 0;
    long long end = 0;
};
// Nothing when the set lacks the "gene_seq" or "exon_seq" record.
std::optional<PairAlignmentPlacement> PlacementFromPairAlignment(const SequenceSet& aligned);
bool PairScoreAccepted(std::optional<float> score);

// Another sample: MAFFT ("--auto") aligns the pair gene + exon in workFolder, and, when that does not
// reach the score, gene + the exon's reverse complement. A missing MAFFT, a failed run and a poor
// alignment each give a message; the alignment files of an earlier exon are removed before each run,
// so nothing is ever read from a stale file.
struct ExonAlignment {
    std::string workFolder;  // an existing private folder of the run
    const CancelToken* cancel = nullptr;
};
ExonPlacement AlignExonToGene(const std::string& gene, const std::string& exon, const ExonAlignment& alignment);

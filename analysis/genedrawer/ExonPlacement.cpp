/*
 * Places an exon on its gene in one of two ways. FindExonInGene searches case-folded text for the
 * exon, then for its reverse complement. AlignExonToGene writes the gene and exon as a two-record
 * FASTA pair, has MAFFT align it in the work folder, and reads positions back through
 * PlacementFromPairAlignment; when the forward pair is not accepted, it repeats this with the
 * reverse complement. Each run's outcome travels in a PairRun, and Accepted decides whether its
 * score and span may be used.
 */
#include "analysis/genedrawer/ExonPlacement.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"

namespace {
std::string Folded(std::string_view text) {
    std::string folded(text);
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which tolower is not defined for.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// 1-based position of the first occurrence of needle in text; 0 when none.
long long PositionIn(const std::string& text, const std::string& needle) {
    // Example: "gc" in "atgc" is found at index 2 and returned as 3.
    const size_t found = text.find(needle);
    return found == std::string::npos ? 0 : static_cast<long long>(found) + 1;
}

// Start and end stay 0, so placed() is false and only the message tells the caller why.
ExonPlacement NotPlaced(std::string message) {
    ExonPlacement placement;
    placement.message = std::move(message);
    return placement;
}

std::string Join(const std::string& folder, const char* name) {
    // Examples: "work" and "work/" both give "work/a.fas"; an empty folder gives just "a.fas".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The gene residues in columns 1..column of an aligned gene record.
long long GeneLettersUpTo(std::string_view alignedGene, long long column) {
    // The column is clamped to the record's length and only non-gap characters count: "AC-GT" up
    // to column 3 gives 2, and column 0 gives 0.
    const auto end = alignedGene.begin() + std::min<long long>(column, static_cast<long long>(alignedGene.size()));
    return std::count_if(alignedGene.begin(), end, [](char c) { return c != '-'; });
}

// The placement is set only when the alignment was read and held both records; otherwise failure
// or cancelled says why.
struct PairRun {
    std::optional<PairAlignmentPlacement> placement;
    std::string failure;  // why MAFFT gave no alignment; "" when it did
    bool cancelled = false;
};

// Writes gene + exon to pairName, aligns it into alignmentName and reads the alignment back.
PairRun AlignPair(const std::string& gene, const std::string& exon, const char* pairName, const char* alignmentName,
                  const ExonAlignment& alignment) {
    PairRun run;
    const std::string pair = Join(alignment.workFolder, pairName);
    const std::string aligned = Join(alignment.workFolder, alignmentName);
    TextFileWriter writer(pair, TextFileWriter::Target::InPlace);
    WriteFastaRecord(writer, kPairGeneName, gene);
    WriteFastaRecord(writer, kPairExonName, exon);
    if (!writer.Close()) {
        run.failure = "cannot write " + pair + ": " + InWorkFolder(writer.Error());
        return run;
    }
    // An alignment left by an earlier exon must never be read for this one: a failed run keeps
    // whatever file was there.
    std::error_code error;
    std::filesystem::remove(aligned, error);
    if (error) {
        run.failure = "cannot remove the old " + aligned + ": " + error.message();
        return run;
    }
    AlignerRunOptions options;
    options.workFolder = alignment.workFolder;
    options.cancel = alignment.cancel;
    const AlignerResult result = RunMafft(pair, aligned, options);
    if (result.status == AlignerStatus::Cancelled) {
        run.cancelled = true;
        return run;
    }
    if (!result.ok()) {
        run.failure = result.reason;
        return run;
    }
    SequenceSet set;
    if (!set.LoadFasta(aligned)) {
        run.failure = "cannot read " + aligned;
        return run;
    }
    run.placement = PlacementFromPairAlignment(set);
    // A file that loads but lacks either record name is reported as a failure, not as a poor
    // score.
    if (!run.placement) run.failure = "MAFFT's alignment lacks the gene or the exon";
    return run;
}

// A good score alone is not enough: an exon record with no letters comes back with start 0 and is
// rejected here.
bool Accepted(const PairRun& run) {
    return run.placement && PairScoreAccepted(run.placement->score) && run.placement->end >= run.placement->start &&
           run.placement->start >= 1;
}

// Only the positions are copied; the empty message is what marks the result as placed.
ExonPlacement PlacedAt(const PairAlignmentPlacement& placement) {
    ExonPlacement placed;
    placed.start = placement.start;
    placed.end = placement.end;
    return placed;
}
}  // namespace

ExonPlacement FindExonInGene(std::string_view gene, std::string_view exon) {
    // Empty input is turned away first, because find with an empty needle succeeds at index 0 and
    // would "place" the exon at 1.
    if (gene.empty() || exon.empty()) return NotPlaced(kExonNotAligned);
    const std::string foldedGene = Folded(gene);
    long long position = PositionIn(foldedGene, Folded(exon));
    if (position == 0) position = PositionIn(foldedGene, Folded(ReverseComplementText(exon)));
    if (position == 0) return NotPlaced(kExonNotAligned);
    ExonPlacement placed;
    placed.start = position;
    // Example: gene "AAGCTT" and exon "gct" fold to "aagctt" and "gct", which is found at position
    // 3, so the end is 3 + 3 - 1 = 5.
    placed.end = position + static_cast<long long>(exon.size()) - 1;
    return placed;
}

std::optional<PairAlignmentPlacement> PlacementFromPairAlignment(const SequenceSet& aligned) {
    const int geneIndex = aligned.IndexOfName(std::string(kPairGeneName));
    const int exonIndex = aligned.IndexOfName(std::string(kPairExonName));
    // Any index below 1 is taken as a missing record.
    if (geneIndex < 1 || exonIndex < 1) return std::nullopt;
    PairAlignmentPlacement placement;
    placement.score = MeanPairScore(aligned);
    const Sequence& exon = aligned.Record(exonIndex).sequence;
    const long long first = exon.FirstResiduePosition();
    const long long last = exon.LastResiduePosition();
    // An exon row of gaps only keeps its score but leaves start and end at 0.
    if (first == 0) return placement;
    const std::string_view gene = aligned.Residues(geneIndex);
    // Taking first and last as 1-based columns, gene row "ACG-TA" with exon row "-CGAT-" gives
    // first 2 and last 5. Start is 1 + 1 = 2 and end is the 4 gene letters in "ACG-T", so the
    // exon's extra letter at column 4 does not stretch the end.
    placement.start = GeneLettersUpTo(gene, first - 1) + 1;
    placement.end = GeneLettersUpTo(gene, last);
    return placement;
}

bool PairScoreAccepted(std::optional<float> score) {
    // The small tolerance lets a float score of 0.84999996 pass (a difference of -4e-8); an absent
    // score never passes.
    return score && static_cast<double>(*score) - kMinimumPairScore >= -1e-7;
}

ExonPlacement AlignExonToGene(const std::string& gene, const std::string& exon, const ExonAlignment& alignment) {
    // A missing MAFFT is reported before any file is written.
    if (const auto missing = MissingAligner(Aligner::Mafft)) return NotPlaced(*missing);
    if (gene.empty() || exon.empty()) return NotPlaced(kExonNotAligned);

    const PairRun forward = AlignPair(gene, exon, kPairFile, kPairAlignmentFile, alignment);
    // Cancelling the forward run ends the placement at once, without trying the reverse
    // complement.
    if (forward.cancelled) {
        ExonPlacement cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    if (Accepted(forward)) return PlacedAt(*forward.placement);

    const PairRun reverse =
        AlignPair(gene, ReverseComplementText(exon), kReversePairFile, kReversePairAlignmentFile, alignment);
    if (reverse.cancelled) {
        ExonPlacement cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    if (Accepted(reverse)) return PlacedAt(*reverse.placement);

    // A poor score is the usual reason; a MAFFT that wrote nothing is named, so it is not taken
    // for a poor score.
    const std::string& failure = forward.failure.empty() ? reverse.failure : forward.failure;
    return NotPlaced(failure.empty() ? std::string(kExonNotAligned)
                                     : std::string(kExonNotAligned) + " (" + failure + ")");
}

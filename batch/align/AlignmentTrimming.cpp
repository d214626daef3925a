/*
 * Adapts a SequenceSet to the trimming engine by copying each record's name and residues into
 * AlignmentRecords. The codon and site entry points differ only in the fixed TrimmingRules they
 * pass to TrimAlignment. Each has one overload that takes the caller's generator and cancel check,
 * and one that seeds a fresh generator per call.
 */
#include "batch/align/AlignmentTrimming.h"

#include <random>

#include "batch/align/TrimmingEngine.h"
#include "model/sequences/SequenceSet.h"

namespace {

// The first field is the step, 3 letters for a codon and 1 for a column, and the text fields are
// the result suffixes the header names. The other values go to TrimAlignment as they stand.
const TrimmingRules CodonRules{3, 0.65, false, true, "; Done!", "codon"};
const TrimmingRules SiteRules{1, 2.0 / 3.0, true, false, "; Trimmed", "column"};

AlignmentRecords RecordsOf(const SequenceSet& set) {
    AlignmentRecords records;
    // Both vectors are sized once for the record count, and names[i] stays paired with
    // residues[i].
    records.names.reserve(set.Records().size());
    records.residues.reserve(set.Records().size());
    for (const SequenceRecord& record : set.Records()) {
        records.names.push_back(record.name.Text());
        records.residues.push_back(record.sequence.Residues());
    }
    return records;
}

}  // namespace

TrimmingRandom FreshTrimmingRandom() {
    std::random_device device;
    // Two draws form one 64-bit seed: the first is shifted into the high bits and XORed with the
    // second.
    return TrimmingRandom((std::uint64_t{device()} << 32) ^ device());
}

TrimmingResult TrimCodonAlignment(const SequenceSet& set, const std::string& outputPath,
                                  const TrimmingParameters& parameters, TrimmingRandom& random,
                                  const TrimmingCancelCheck& cancelled) {
    return TrimAlignment(RecordsOf(set), outputPath, parameters, CodonRules, random, cancelled);
}

TrimmingResult TrimCodonAlignment(const SequenceSet& set, const std::string& outputPath,
                                  const TrimmingParameters& parameters) {
    // A fresh generator per call, so repeated calls draw different numbers. The overload that is
    // called gets an empty cancel check by default.
    TrimmingRandom random = FreshTrimmingRandom();
    return TrimCodonAlignment(set, outputPath, parameters, random);
}

TrimmingResult TrimSiteAlignment(const SequenceSet& set, const std::string& outputPath,
                                 const TrimmingParameters& parameters, TrimmingRandom& random,
                                 const TrimmingCancelCheck& cancelled) {
    return TrimAlignment(RecordsOf(set), outputPath, parameters, SiteRules, random, cancelled);
}

TrimmingResult TrimSiteAlignment(const SequenceSet& set, const std::string& outputPath,
                                 const TrimmingParameters& parameters) {
    TrimmingRandom random = FreshTrimmingRandom();
    return TrimSiteAlignment(set, outputPath, parameters, random);
}

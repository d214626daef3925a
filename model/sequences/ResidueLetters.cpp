/*
 * Answers whether records hold a residue letter, either for a FASTA file read record by record or
 * for a loaded set, stopping at the first record that does.
 */
#include "model/sequences/ResidueLetters.h"

#include "model/sequences/SequenceSet.h"

std::optional<bool> FastaFileHoldsResidue(const std::string& path, const CancelToken* cancel) {
    bool held = false;
    const bool read = ReadFastaRecords(
        path,
        [&held](SequenceRecord&& record) {
            held = HoldsResidue(record.sequence.Residues());
            // Returning false stops the reading.
            return !held;
        },
        cancel);
    if (!read) return std::nullopt;
    return held;
}

bool AnyRecordHoldsResidue(const SequenceSet& set) {
    for (const SequenceRecord& record : set.Records())
        if (HoldsResidue(record.sequence.Residues())) return true;
    return false;
}

#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/runs/BatchItems.h"
#include "model/runs/RunReporter.h"

class CancelToken;

// Records unlike a reference: each record's identity to the reference is measured on a pairwise
// MUSCLE alignment, a low cutoff is set by the one-sided Grubbs test, and the records at or above it
// (the homologs) are kept; the homologs, or a file's records, can also be aligned with the reference
// by MUSCLE and cut to the reference's span.

struct NonHomologOptions {
    BatchItems items;       // the ticked files, read when Run was pressed
    std::string reference;  // the reference box's text as the user gave it
    bool identify = true;   // "delete potential non-homologous sequence(s) with ref sequence"
    bool align = true;      // "Align with ref sequences and cut to same length"
    bool considerReverseComplement = false;
    std::string workFolder;  // a copy of the work folder, taken when the run starts
};

// The outputs beside an input: the input path without its extension plus the suffix.
std::string HomologFastaPath(const std::string& input);        // ".1.homo.fasta"
std::string HomologReportPath(const std::string& input);       // ".1.homo.log"
std::string ReferenceAlignmentPath(const std::string& input);  // ".0.align.fasta"
std::string ReferenceCutPath(const std::string& input);        // ".0.align_cut.fasta"

// The residues of a FASTA file's first record, for the reference box; nothing when the file cannot
// be read or holds no record.
std::optional<std::string> FirstRecordResidues(const std::string& path);

// The reference's residues from the box's text: blanks and line breaks removed. A pasted FASTA
// record counts by its residues: a first line starting with '>' is its header and is skipped, and a
// further header line ends the reference.
std::string ReferenceResidues(std::string_view boxText);

// The identity below which a record is no homolog: LowOutlierCutoff at alpha 0.01, never below 1/3
// (in single precision). Nothing for no identities.
std::optional<float> HomologIdentityCutoff(std::span<const float> identities);

// One record's identity to the reference.
struct PairIdentity {
    std::optional<float> identity;  // identical / compared columns of the pair alignment
    std::string cutQuery;           // the query's columns within the reference's span, when wanted
    std::string problem;            // why there is no identity
    bool cancelled = false;
    // The pair could not be aligned for a reason of the work, not of the record (the work folder took
    // no pair file: a full disk): nothing can be told about the record.
    bool workFailed = false;
};

// Aligns the query with the reference by MUSCLE ("-gapopen -1000") in files of `folder` and measures
// the pair's identity (MeanPairIdentity). With considerReverseComplement the shorter of the two is
// also reverse-complemented and the better pair counts; the cut query then always reads in the
// reference's direction. The reference must be clean residues. A query without a letter, or a pair
// MUSCLE does not align, gives a problem instead of an identity.
PairIdentity CompareTwoSequences(const std::string& reference, const std::string& query, bool considerReverseComplement,
                                 bool wantCutQuery, const std::string& folder, const CancelToken* cancel = nullptr);

enum class NonHomologEnd {
    Completed,      // every ticked file was handled (some may have failed: the reporter was told)
    MuscleMissing,  // nothing was done; the status says where MUSCLE was looked for
    NoReference,    // nothing was done: the reference holds no letter
    Cancelled,
};

struct NonHomologResult {
    NonHomologEnd end = NonHomologEnd::Completed;
};

// The page's Run. Identification writes HomologFastaPath and HomologReportPath per file (the
// homolog records, cut to the reference's span when the alignment follows); the alignment writes
// ReferenceAlignmentPath and ReferenceCutPath. Each pair of files appears whole and together; a file
// whose records cannot be read or aligned is logged and keeps its earlier outputs. Records are
// taken by position, so records sharing a name keep their own residues. Each output the run exists
// for (the homolog file, or the cut alignment) is listed. A file whose result would hold no residue of
// its records (no homolog, records of names alone, nothing within the reference's span) gives
// nothing: no file is written, older ones stay, and the file is counted. With neither step ticked
// nothing is done.
NonHomologResult IdentifyNonHomologs(const NonHomologOptions& options, RunReporter& reporter);

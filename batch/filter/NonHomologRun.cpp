/*
 * Carries out the page's run one file at a time. Each ticked FASTA file is loaded, and each record
 * is aligned pairwise with the reference by MUSCLE in a scratch folder and given an identity. A
 * low-outlier cutoff then splits homologs from the rest. The kept records, or every record when
 * identification is off, are aligned with the reference and cut to its span. AlignPair does one
 * MUSCLE run for CompareTwoSequences, IdentifyFile and AlignWithReference each write one file's
 * pair of outputs, and IdentifyNonHomologs drives them in order, passing a file's homologs from
 * the first step to the second.
 */
#include "batch/filter/NonHomologRun.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "model/files/BatchOutputPath.h"
#include "model/basics/CancelToken.h"
#include "model/runs/ConsoleLines.h"
#include "model/runs/ExternalAligners.h"
#include "model/files/FileHelpers.h"
#include "model/desktop/KeyFile.h"
#include "model/basics/NumberText.h"
#include "model/sequences/OutlierStatistics.h"
#include "model/sequences/ResidueLetters.h"
#include "model/files/ScratchFolder.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"
#include "model/sequences/SequenceSetTransform.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

// Floor for HomologIdentityCutoff: a cutoff that the outlier test puts lower is raised to this.
constexpr float kLowestCutoff = 1.0f / 3.0f;
// The reference is added under this name as the last record of the alignment file, and
// CutTextsToReference cuts to it. HoldsRecordResidue skips every record of this name.
const char* const kReferenceName = "ref_seq";

// A null token never cancels.
bool Cancelled(const CancelToken* cancel) { return cancel != nullptr && cancel->cancelled(); }

// An unmeasured identity, or a cutoff from no identities, prints as NA in the log and the report.
std::string IdentityText(const std::optional<float>& identity) { return identity ? FormatSingle(*identity) : "NA"; }

// A work file that cannot be removed does not stop the run; the error_code overload of remove does
// not throw.
void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// --- one pair ----------------------------------------------------------------------------------

// Aligns seq1 (the reference's side) and seq2 (the query's side) in files named after stem, and
// measures the pair. The shorter text gets one gap letter before and after it in the pair file.
PairIdentity AlignPair(const std::string& seq1, const std::string& seq2, bool wantCut, const std::string& folder,
                       const std::string& stem, const CancelToken* cancel) {
    PairIdentity pair;
    const std::string input = folder + "/" + stem + ".fas";
    const std::string aligned = folder + "/" + stem + ".align.fas";
    {
        TextFileWriter out(input, TextFileWriter::Target::InPlace);
        // When seq2 is strictly shorter it is padded; otherwise, equal lengths included, seq1 is.
        // Example: seq1 of 500 letters and seq2 of 300 give seq1 as is and "-" + seq2 + "-" of 302
        // letters.
        const bool queryShorter = seq2.size() < seq1.size();
        WriteFastaRecord(out, "seq1", queryShorter ? seq1 : "-" + seq1 + "-");
        WriteFastaRecord(out, "seq2", queryShorter ? "-" + seq2 + "-" : seq2);
        // A pair file that cannot be written is a failure of the work, not of the record, so
        // workFailed is set and the caller stops the whole file.
        if (!out.Close()) {
            pair.problem = "cannot write the pair file " + input + ": " + InWorkFolder(out.Error());
            pair.workFailed = true;
            return pair;
        }
    }
    AlignerRunOptions options;
    options.workFolder = folder;
    options.cancel = cancel;
    options.workFileOutput = true;  // read and removed right below
    const AlignerResult run = RunMuscle(input, aligned, options, {"-gapopen", "-1000"});
    // The pair file is removed before the run's end is looked at, so neither a cancel nor a
    // failure leaves it behind; every record reuses the same stem.
    RemoveQuietly(input);
    if (run.status == AlignerStatus::Cancelled) {
        pair.cancelled = true;
        return pair;
    }
    // A MUSCLE failure is this record's problem only: no identity and no workFailed, so the file
    // goes on without this record's identity.
    if (!run.ok()) {
        pair.problem = run.reason;
        return pair;
    }
    SequenceSet alignment;
    const bool loaded = alignment.LoadFasta(aligned);
    // The aligned file is removed at once, whether it loaded or not.
    RemoveQuietly(aligned);
    const int queryIndex = alignment.IndexOfName("seq2");
    // Indices are 1-based, so an index below 1 means the name is missing; exactly two records
    // holding both names are needed.
    if (!loaded || alignment.Count() != 2 || alignment.IndexOfName("seq1") < 1 || queryIndex < 1) {
        pair.problem = "MUSCLE's pair alignment does not hold both sequences";
        return pair;
    }
    // MeanPairIdentity gives nothing when no column holds a letter in both sequences.
    pair.identity = MeanPairIdentity(alignment);
    if (!pair.identity) {
        pair.problem = "the pair alignment holds no column where both have a letter";
        return pair;
    }
    // The cut texts come in the alignment's record order, so the query's text is at queryIndex -
    // 1. When the cut fails, cutQuery stays empty while the identity stands.
    if (wantCut) {
        if (auto cut = CutTextsToReference(alignment, "seq1"))
            pair.cutQuery = std::move((*cut)[static_cast<std::size_t>(queryIndex - 1)]);
    }
    return pair;
}

// --- one file's identification ------------------------------------------------------------------

struct Homolog {
    std::string name;
    // The cut query when the alignment follows, else the record's residues as read.
    std::string residues;
};

// What IdentifyFile returns: written false without cancelled or gaveNothing means the file failed
// and has already been reported.
struct Identification {
    bool cancelled = false;
    bool written = false;
    bool gaveNothing = false;  // no homolog with a residue: nothing written, the file counted
    // The kept records in file order, handed to the alignment step when it follows.
    std::vector<Homolog> homologs;
};

// Measures every record before writing anything, because the cutoff depends on all measured
// identities. It returns before writing on a cancel or on a pair whose work failed.
Identification IdentifyFile(const SequenceSet& set, const std::string& reference, const NonHomologOptions& options,
                            const std::string& folder, const std::string& input, RunReporter& reporter) {
    Identification result;
    // With the alignment to follow, each pair also yields the query cut to the reference's span,
    // and that cut text is what the homolog file and the alignment step get.
    const bool combined = options.align;
    const int count = set.Count();
    // Slot j - 1 holds the set's 1-based record j.
    std::vector<PairIdentity> pairs(static_cast<std::size_t>(count));
    std::vector<float> measured;
    for (int j = 1; j <= count; ++j) {
        reporter.progress(j, count);
        const std::string& name = set.Name(j).Text();
        PairIdentity& pair = pairs[static_cast<std::size_t>(j - 1)];
        pair = CompareTwoSequences(reference, std::string(set.Residues(j)), options.considerReverseComplement, combined,
                                   folder, reporter.cancelToken());
        if (pair.cancelled) {
            result.cancelled = true;
            return result;
        }
        if (pair.workFailed) {
            // Without the pair's identity the cutoff and every record's mark would be wrong: the file
            // fails, and its older outputs stay as they are.
            reporter.fileFailed(input, "could not compare Seq-" + std::to_string(j) + " with the reference (" +
                                           pair.problem + "); nothing was written for");
            return result;
        }
        std::string line = "    Seq-" + std::to_string(j) + ": " + IdentityText(pair.identity) + "\t" + name;
        // Only measured identities feed the cutoff; an unmeasured record is later marked [Bad!]
        // and left out.
        if (pair.identity)
            measured.push_back(*pair.identity);
        else
            line += "\t(not measured: " + pair.problem + ")";
        reporter.log(line + "\r\n");
    }

    // With no measured identity there is no cutoff, and then no record counts as a homolog.
    const std::optional<float> cutoff = HomologIdentityCutoff(measured);
    reporter.log("    SimCutoff = " + IdentityText(cutoff) + "\r\n");

    const std::string fastaPath = HomologFastaPath(input);
    const std::string reportPath = HomologReportPath(input);
    // Both outputs are filled in full before the check on whether anything is worth keeping.
    TextFileWriter fasta(fastaPath, TextFileWriter::Target::WholeOrNothing);
    TextFileWriter report(reportPath, TextFileWriter::Target::WholeOrNothing);
    report.WriteLine(std::string(20, '='));
    report.WriteLine(combined ? "[Identification of Non-homologs]:" : "[Non-homologs]:");
    int rejected = 0;
    for (int j = 1; j <= count; ++j) {
        const PairIdentity& pair = pairs[static_cast<std::size_t>(j - 1)];
        const std::string& name = set.Name(j).Text();
        const bool homolog = pair.identity && *pair.identity >= *cutoff;  // a measured identity means a cutoff
        // Each record gets one report line: name, identity or NA, and its mark.
        report.WriteLine(name + "\t" + IdentityText(pair.identity) + "\t" + (homolog ? "[Good]" : "[Bad!]"));
        if (!homolog) {
            ++rejected;
            continue;
        }
        // The cut query may hold no residue if the cut failed; such a homolog counts in the check
        // below as holding nothing.
        Homolog kept{name, combined ? pair.cutQuery : std::string(set.Residues(j))};
        WriteFastaRecord(fasta, kept.name, kept.residues);
        result.homologs.push_back(std::move(kept));
    }
    // Without a homolog that holds a residue there is no output: the writers discard, older files stay.
    if (std::none_of(result.homologs.begin(), result.homologs.end(),
                     [](const Homolog& kept) { return HoldsResidue(kept.residues); })) {
        // With no measured identity the reason given is NoResidueReason; with some, the cutoff
        // left no homolog that holds a residue.
        reporter.fileGaveNothing(input, measured.empty() ? NoResidueReason : "found no homolog of the reference in");
        result.gaveNothing = true;
        return result;
    }
    // The two files belong together: both are complete before either replaces an earlier one.
    if (!TextFileWriter::CloseTogether({&fasta, &report})) {
        // A failed close is reported as an output failure of the homolog file; written stays
        // false, so the caller tallies the file as failed.
        reporter.outputFailed(input, fastaPath, TextFileWriter::ErrorOf({&fasta, &report}));
        return result;
    }
    result.written = true;
    reporter.log("    " + std::to_string(result.homologs.size()) + " homolog(s) kept, " + std::to_string(rejected) +
                 " record(s) left out: " + fastaPath + "\r\n");
    return result;
}

// --- one file's alignment -------------------------------------------------------------------------

enum class AlignmentEnd { Written, GaveNothing, Failed, Cancelled };

// True when a record other than the reference holds a residue.
bool HoldsRecordResidue(const SequenceSet& set, const std::vector<std::string>* texts = nullptr) {
    // With texts, record i is judged by texts[i - 1] instead of its own residues, so texts must
    // hold one entry per record.
    for (int i = 1; i <= set.Count(); ++i) {
        if (set.Name(i).Text() == kReferenceName) continue;
        if (HoldsResidue(texts ? std::string_view((*texts)[static_cast<std::size_t>(i - 1)]) : set.Residues(i)))
            return true;
    }
    return false;
}

// Takes the records by value because the reference is added to them. The work files have fixed
// names in the shared folder.
AlignmentEnd AlignWithReference(SequenceSet records, const std::string& reference, const std::string& folder,
                                const std::string& input, RunReporter& reporter) {
    const std::string work = folder + "/_2SimFilt.fasta";
    const std::string aligned = folder + "/_2SimFilt.align.fasta";
    const std::string alignmentPath = ReferenceAlignmentPath(input);
    const std::string cutPath = ReferenceCutPath(input);
    // An alignment of the reference alone is no output.
    if (!HoldsRecordResidue(records)) {
        reporter.fileGaveNothing(input, NoResidueReason);
        return AlignmentEnd::GaveNothing;
    }
    // The reference goes in last, under kReferenceName.
    records.AddRecord(kReferenceName, reference);
    {
        // The work file lives in the scratch folder; a failure there is reported against the work
        // file's path.
        TextFileWriter out(work, TextFileWriter::Target::InPlace);
        for (const SequenceRecord& record : records.Records())
            WriteFastaRecord(out, record.name.Text(), record.sequence.Residues());
        if (!out.Close()) {
            reporter.outputFailed(input, work, InWorkFolder(out.Error()));
            return AlignmentEnd::Failed;
        }
    }

    reporter.status("Info: Alignning sequences with ref => " + alignmentPath);
    reporter.progress(1, 2);
    AlignerRunOptions options;
    options.workFolder = folder;
    options.cancel = reporter.cancelToken();
    options.workFileOutput = true;  // copied into the outputs below, whole
    // MUSCLE's console output arrives in chunks; ConsoleLines gathers them into lines so each is
    // logged whole and indented.
    ConsoleLines console([&](std::string line) { reporter.log("    " + line + "\r\n"); });
    options.onOutput = [&](std::string_view chunk) { console.Add(chunk); };
    const AlignerResult run = RunMuscle(work, aligned, options);
    // Passes on a last line that ended without a line break.
    console.Finish();
    RemoveQuietly(work);
    if (run.status == AlignerStatus::Cancelled) return AlignmentEnd::Cancelled;
    if (!run.ok()) {
        // MUSCLE's reason goes to the log first, then the file is counted as failed.
        reporter.log("    " + run.reason + "\r\n");
        reporter.fileFailed(input, "MUSCLE could not align the records of");
        return AlignmentEnd::Failed;
    }

    reporter.status("Info: Cutting alignment with ref => " + cutPath);
    // The raw text is kept so that the alignment output is MUSCLE's file byte for byte; the parsed
    // copy is only used for cutting.
    const std::optional<std::string> alignmentText = ReadWholeFile(aligned);
    SequenceSet alignment;
    std::optional<std::vector<std::string>> cut;
    // A failed read, a failed parse and a missing or unusable ref_seq all leave cut empty.
    if (alignmentText && alignment.LoadFasta(aligned)) cut = CutTextsToReference(alignment, kReferenceName);
    if (!cut) {
        reporter.fileFailed(input, "MUSCLE's alignment holds no usable ref_seq for");
        return AlignmentEnd::Failed;
    }
    if (!HoldsRecordResidue(alignment, &*cut)) {  // no record reaches into the reference's span
        reporter.fileGaveNothing(input, "found no residue within the reference's span in");
        return AlignmentEnd::GaveNothing;
    }
    // MUSCLE can drop records without residues. The shortfall is logged, and the cut file follows
    // the alignment's records, not the input's.
    if (alignment.Count() < records.Count())
        reporter.log("    MUSCLE left out " + std::to_string(records.Count() - alignment.Count()) +
                     " record(s) without residues\r\n");
    // A cancel noticed here leaves both older outputs untouched, since nothing has been written
    // yet.
    if (Cancelled(reporter.cancelToken())) return AlignmentEnd::Cancelled;

    // MUSCLE's alignment as it wrote it, and its cut: the two change together or not at all.
    TextFileWriter alignmentOut(alignmentPath);
    alignmentOut.Write(*alignmentText);
    TextFileWriter cutOut(cutPath);
    // The cut file holds every aligned record, ref_seq included, under the names and in the order
    // of MUSCLE's output.
    for (int i = 1; i <= alignment.Count(); ++i)
        WriteFastaRecord(cutOut, alignment.Name(i).Text(), (*cut)[static_cast<std::size_t>(i - 1)]);
    if (!TextFileWriter::CloseTogether({&alignmentOut, &cutOut})) {
        reporter.outputFailed(input, cutPath, TextFileWriter::ErrorOf({&alignmentOut, &cutOut}));
        return AlignmentEnd::Failed;
    }
    reporter.log("    Aligned with ref_seq and cut: " + cutPath + "\r\n");
    return AlignmentEnd::Written;
}

}  // namespace

// Files named .1 come from identification and files named .0 from the alignment.
std::string HomologFastaPath(const std::string& input) { return BatchOutputPath(input, ".1.homo.fasta"); }
std::string HomologReportPath(const std::string& input) { return BatchOutputPath(input, ".1.homo.log"); }
std::string ReferenceAlignmentPath(const std::string& input) { return BatchOutputPath(input, ".0.align.fasta"); }
std::string ReferenceCutPath(const std::string& input) { return BatchOutputPath(input, ".0.align_cut.fasta"); }

std::optional<std::string> FirstRecordResidues(const std::string& path) {
    std::optional<std::string> residues;
    // Returning false stops the read after the first record.
    const bool read = ReadFastaRecords(path, [&](SequenceRecord&& record) {
        residues = record.sequence.TakeResidues();
        return false;
    });
    // A read failure gives nothing. A readable file without a record leaves residues unset, which
    // also gives nothing.
    if (!read) return std::nullopt;
    return residues;
}

// Example: ">r1\nACG T\n>r2\nGG" skips ">r1" because it is the first non-blank line, gathers "ACG
// T" and stops at ">r2", so CleanResidueText gets "ACG T".
std::string ReferenceResidues(std::string_view boxText) {
    std::string residues;
    bool started = false;  // a line with something other than blanks was seen
    // Using <= size handles a last line without '\n'; a text ending in '\n' gives one more, empty
    // line.
    for (std::size_t at = 0; at <= boxText.size();) {
        std::size_t end = boxText.find('\n', at);
        if (end == std::string_view::npos) end = boxText.size();
        const std::string_view line = TrimBlanksStart(boxText.substr(at, end - at));
        at = end + 1;
        const bool header = line.starts_with('>');
        // A header after any non-blank line ends the reference, while a first header sets started
        // and is skipped. A line of "\r" alone does not set started.
        if (header && started) break;
        if (!line.empty() && line != "\r") started = true;
        if (!header) residues += line;
    }
    CleanResidueText(residues);
    return residues;
}

// Example: if LowOutlierCutoff gives 0.2, the cutoff becomes 1/3; 0.8 stays 0.8. Comparing in
// double lets a value less than 1e-7 below 1/3 stand as it is.
std::optional<float> HomologIdentityCutoff(std::span<const float> identities) {
    std::optional<float> cutoff = LowOutlierCutoff(identities, 0.01f);
    if (cutoff && static_cast<double>(*cutoff) - static_cast<double>(kLowestCutoff) < -1e-7) cutoff = kLowestCutoff;
    return cutoff;
}

PairIdentity CompareTwoSequences(const std::string& reference, const std::string& query, bool considerReverseComplement,
                                 bool wantCutQuery, const std::string& folder, const CancelToken* cancel) {
    // A query without residues, an empty one included, is never aligned.
    if (!HoldsResidue(query)) return {std::nullopt, {}, "the record holds no residue", false};
    PairIdentity forward = AlignPair(reference, query, wantCutQuery, folder, "_2cmpSeq1", cancel);
    // A cancel or work failure on the forward pair ends the comparison at once.
    if (forward.cancelled || forward.workFailed || !considerReverseComplement) return forward;

    // The shorter of the two is turned around.
    const bool reverseQuery = query.size() < reference.size();
    const std::string seq1 = reverseQuery ? reference : ReverseComplementText(reference);
    const std::string seq2 = reverseQuery ? ReverseComplementText(query) : query;
    PairIdentity backward = AlignPair(seq1, seq2, wantCutQuery, folder, "_2cmpSeq2", cancel);
    if (backward.cancelled || backward.workFailed) return backward;
    // The backward pair must be strictly better; a tie, or an unmeasured backward identity, keeps
    // the forward pair.
    const bool better = backward.identity && (!forward.identity || *backward.identity > *forward.identity);
    if (!better) return forward;
    if (!reverseQuery) backward.cutQuery = ReverseComplementText(backward.cutQuery);
    return backward;
}

// A missing MUSCLE or a reference without residues stops the run before any file, each with its
// own end. A scratch folder that cannot be made tallies every file as failed while the end stays
// Completed.
NonHomologResult IdentifyNonHomologs(const NonHomologOptions& options, RunReporter& reporter) {
    NonHomologResult result;
    // With neither step ticked the end is Completed and nothing is done.
    if (!options.identify && !options.align) return result;
    if (const auto missing = MissingAligner(Aligner::Muscle)) {
        reporter.status("Error: " + *missing);
        reporter.log(TimestampText() + ": Error: " + *missing + "\r\n");
        result.end = NonHomologEnd::MuscleMissing;
        return result;
    }
    const std::string reference = ReferenceResidues(options.reference);
    if (!HoldsResidue(reference)) {
        reporter.status("Error: The reference sequence holds no residue!");
        result.end = NonHomologEnd::NoReference;
        return result;
    }
    // One scratch folder serves the whole run and every file's work files.
    const ScratchFolder folder(options.workFolder, "nonhomolog");
    if (!folder.ok()) {
        reporter.status("Error: " + folder.error());
        reporter.log(TimestampText() + ": Error: " + folder.error() + "\r\n");
        for (const BatchItem& item : options.items) reporter.tally(item.path, FileEnd::Failed);
        return result;
    }

    const auto total = static_cast<std::int64_t>(options.items.size());
    std::int64_t done = 0;
    SequenceSet set;
    bool anyFailed = false;
    for (const BatchItem& item : options.items) {
        // Cancel is checked between files; a file in progress returns Cancelled from within its
        // own steps.
        if (reporter.cancelled()) return {NonHomologEnd::Cancelled};
        reporter.currentItem(item.index);
        reporter.log(TimestampText() + ": " + item.path + "\r\n");
        bool failed = false;
        if (!AcceptInputFile(item.path, reporter)) {
            failed = true;
        } else if (!ReportRead(item.path, set.LoadFasta(item.path, {}, reporter.cancelToken()), reporter)) {
            if (reporter.cancelled()) return {NonHomologEnd::Cancelled};
            failed = true;
        } else if (set.Count() == 0) {
            reporter.fileFailed(item.path, NoFastaRecordReason);
            failed = true;
        }

        std::optional<SequenceSet> toAlign;
        if (!failed && options.identify) {
            reporter.status("Info: Identifying homolog sequences..." + item.path);
            Identification found = IdentifyFile(set, reference, options, folder.path(), item.path, reporter);
            if (found.cancelled) return {NonHomologEnd::Cancelled};
            // A file that gave nothing was reported by IdentifyFile. It is not tallied as failed
            // and skips the alignment.
            if (found.gaveNothing) {
                reporter.progress(++done, total);
                continue;
            }
            failed = !found.written;
            if (!failed && options.align) {
                // The homologs become a new set for the alignment, with their residues moved out;
                // these are cut texts when the alignment follows.
                toAlign.emplace();
                for (Homolog& homolog : found.homologs) toAlign->AddRecord(homolog.name, std::move(homolog.residues));
            }
            // The homolog file is listed only when no alignment follows; otherwise the cut file is
            // the listed output.
            if (!failed && !options.align) reporter.outputAdded(HomologFastaPath(item.path));
        } else if (!failed) {
            // Without identification every record of the file is aligned.
            toAlign = set;
        }

        if (!failed && toAlign) {
            const AlignmentEnd aligned =
                AlignWithReference(std::move(*toAlign), reference, folder.path(), item.path, reporter);
            if (aligned == AlignmentEnd::Cancelled) return {NonHomologEnd::Cancelled};
            failed = aligned == AlignmentEnd::Failed;
            if (aligned == AlignmentEnd::Written) reporter.outputAdded(ReferenceCutPath(item.path));
        }
        // Any failure of this file is tallied once, here.
        if (failed) reporter.tally(item.path, FileEnd::Failed);
        anyFailed = anyFailed || failed;
        reporter.progress(++done, total);
    }

    // The final status tells of failures only when the alignment was ticked.
    if (options.align)
        reporter.status(anyFailed ? "Info:  Alignment & Cut failed!" : "Info:  Alignment & Cut completed!");
    else
        reporter.status("Info:  Identification of non-homologs completed!");
    return result;
}

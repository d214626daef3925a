#include "analysis/aa2dna/Aa2DnaRun.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/FastaProbe.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"

namespace {

std::string FirstOrEmpty(const std::vector<std::string>& files) { return files.empty() ? "" : files.front(); }

// The first record of each whole name, as the name lookup of a set finds it, without a search per name.
std::unordered_map<std::string_view, std::string_view> FirstRecordByName(const SequenceSet& set) {
    std::unordered_map<std::string_view, std::string_view> byName;
    for (const SequenceRecord& record : set.Records())
        byName.try_emplace(record.name.Text(), record.sequence.Residues());
    return byName;
}

// A coding sequence fits when it holds one codon per protein letter, with or without a final stop codon.
std::string LengthMismatch(std::string_view protein, const std::string& coding) {
    const auto letters =
        static_cast<std::size_t>(std::count_if(protein.begin(), protein.end(), [](char c) { return c != '-'; }));
    if (coding.size() == 3 * letters || coding.size() == 3 * letters + 3) return "";
    return std::to_string(coding.size()) + " nucleotides for " + std::to_string(letters) + " amino acids";
}

// CannotRead: a file of the pair could not be read, and its failure line is logged.
enum class PairResult { Written, NoResidue, CannotRead, CannotWrite, OutOfMemory, Cancelled };

// Both sets of a pair are held at once, each some twice its file's size.
constexpr ReadLimit kSetLimit{.heldPerFileByte = 2};

// Writes the codon alignment of one pair into output, whole or not at all. Its warnings are handed
// back in `warnings`, for the log of a written output; an output without a residue (no protein name
// found among the coding records, or only records without residues) is no output, and `reason` then
// says why; so it does for an output that cannot be written (the writer's Error()).
PairResult AlignPair(const Aa2DnaPair& pair, const std::string& output, RunReporter& reporter, std::string& reason,
                     std::string& warnings) {
    if (!ReadRefusal(pair.protein, kSetLimit).empty() || !ReadRefusal(pair.coding, kSetLimit).empty())
        return PairResult::OutOfMemory;
    SequenceSet proteins;
    SequenceSet codings;
    const CancelToken* cancel = reporter.cancelToken();
    try {
        if (!ReportRead(pair.protein, proteins.LoadFasta(pair.protein, {}, cancel), reporter))
            return reporter.cancelled() ? PairResult::Cancelled : PairResult::CannotRead;
        if (!ReportRead(pair.coding, codings.LoadFasta(pair.coding, {}, cancel), reporter))
            return reporter.cancelled() ? PairResult::Cancelled : PairResult::CannotRead;
    } catch (const std::bad_alloc&) {
        return PairResult::OutOfMemory;
    }
    const auto codingByName = FirstRecordByName(codings);
    const std::string codingFile = FileNameOfPath(pair.coding);

    // A wrongly paired file would warn for every record: the first few tell the story.
    constexpr int kShownWarnings = 10;
    int warned = 0;
    const auto warn = [&](const std::string& text) {
        if (++warned <= kShownWarnings) warnings += text;
    };

    TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
    std::string coding;
    bool first = true;
    bool anyName = false;
    bool heldResidue = false;
    for (const SequenceRecord& record : proteins.Records()) {
        if (!first && reporter.cancelled()) return PairResult::Cancelled;
        first = false;
        const std::string& name = record.name.Text();
        const std::string_view protein = record.sequence.Residues();
        coding.clear();
        if (const auto found = codingByName.find(name); found != codingByName.end()) {
            anyName = true;
            std::copy_if(found->second.begin(), found->second.end(), std::back_inserter(coding),
                         [](char c) { return c != '-'; });
            if (const std::string mismatch = LengthMismatch(protein, coding); !mismatch.empty())
                warn("    Warning: " + name + ": " + mismatch + " in " + codingFile + "\r\n");
        } else {
            warn("    Warning: " + name + " is not in " + codingFile + ": written as gaps only\r\n");
        }
        const std::string aligned = CodonAlignedText(protein, coding);
        heldResidue = heldResidue || HoldsResidue(aligned);
        WriteFastaRecord(out, name, aligned);
        if (!out.Ok()) {
            reason = out.Error();
            return PairResult::CannotWrite;
        }
    }
    if (!heldResidue) {
        out.Discard();  // an older alignment stays
        reason = anyName ? NoResidueReason : "no record name of " + FileNameOfPath(pair.protein) + " is in";
        return PairResult::NoResidue;
    }
    if (warned > kShownWarnings)
        warnings += "    ... and " + std::to_string(warned - kShownWarnings) + " more warnings\r\n";
    if (out.Close()) return PairResult::Written;
    reason = out.Error();
    return PairResult::CannotWrite;
}

// The reporter of one pair: what it says passes to the run's, and the pair counts once in the ending,
// under the first of its files that did not work, however many did (the window shows pairs as rows).
class PairReporter final : public RunReporter {
public:
    explicit PairReporter(RunReporter& run) : run_(run) {}

    void currentItem(int index) override { run_.currentItem(index); }
    void status(std::string text) override { run_.status(std::move(text)); }
    void log(std::string text) override { run_.log(std::move(text)); }
    void outputAdded(std::string path) override { run_.outputAdded(std::move(path)); }
    void progress(std::int64_t done, std::int64_t total) override { run_.progress(done, total); }
    void detail(std::string text) override { run_.detail(std::move(text)); }
    void warning(std::string text) override { run_.warning(std::move(text)); }
    bool cancelled() const override { return run_.cancelled(); }
    const CancelToken* cancelToken() const override { return run_.cancelToken(); }
    void tally(const std::string& path, FileEnd end) override {
        if (counted_.empty()) counted_ = path;
        run_.tally(counted_, end);
    }

private:
    RunReporter& run_;
    std::string counted_;  // the file the pair is counted under
};

}  // namespace

std::string CheckPairedLists(const std::vector<std::string>& proteinFiles, const std::vector<std::string>& codingFiles,
                             const CancelToken* cancel) {
    if (proteinFiles.size() != codingFiles.size()) return "Error! The file numbers are not equal!";
    if (SameFileBytes(FirstOrEmpty(proteinFiles), FirstOrEmpty(codingFiles), cancel))
        return "Error! The files are same!";
    return "";
}

std::string CodonAlignedText(std::string_view alignedProtein, std::string_view codingSequence) {
    std::string text;
    text.reserve(alignedProtein.size() * 3);
    std::size_t next = 0;  // first letter of the next codon
    for (char letter : alignedProtein) {
        if (letter == '-') {
            text += "---";
            continue;
        }
        if (next < codingSequence.size()) text += codingSequence.substr(next, 3);
        next += 3;
    }
    return text;
}

void GuidedCodonAlignment(const Aa2DnaOptions& options, RunReporter& run) {
    for (const Aa2DnaPair& pair : options.pairs) {
        if (run.cancelled()) return;
        PairReporter reporter(run);
        reporter.progress(pair.index + 1, options.pairCount);  // the pair in hand among all pairs
        reporter.currentItem(pair.index);
        const std::string output = BatchOutputPath(pair.coding, ".guided_align.fasta");
        reporter.status("Info: Parsing " + pair.protein);
        // Both files are judged, so the log names each one that cannot be used; without a record in
        // either there is nothing to write.
        const bool proteinAccepted = AcceptInputFile(pair.protein, reporter);
        if (!AcceptInputFile(pair.coding, reporter) || !proteinAccepted) continue;
        const bool noProtein = ReportIfNoFastaRecord(pair.protein, reporter);
        if (ReportIfNoFastaRecord(pair.coding, reporter) || noProtein) continue;
        std::string reason;
        std::string warnings;
        switch (AlignPair(pair, output, reporter, reason, warnings)) {
            case PairResult::NoResidue:
                reporter.fileGaveNothing(pair.coding, reason);
                continue;
            case PairResult::CannotRead:
                continue;
            case PairResult::CannotWrite:
                reporter.outputFailed(pair.coding, output, reason);
                continue;
            case PairResult::OutOfMemory:
                reporter.fileFailed(pair.protein, "not enough memory to read");
                continue;
            case PairResult::Cancelled:
                return;
            case PairResult::Written:
                // The output is named once it is in place, its warnings below it.
                reporter.log(TimestampText() + ": " + FileNameOfPath(pair.coding) + " => " + output + "\r\n" +
                             warnings);
                reporter.outputAdded(output);
        }
    }
    run.progress(options.pairCount, options.pairCount);
    run.status("Info: All completed!");
}

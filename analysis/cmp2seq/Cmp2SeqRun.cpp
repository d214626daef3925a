/*
 * Compares two sequences in one of two modes: as DNA, site by site, or as codons, codon by codon
 * with a dN/dS estimate. ComparePairFiles takes the first two records of each listed file. It can
 * first align them with MUSCLE (DNA mode) or PRANK in codon mode, using one scratch folder for the
 * run, and writes the aligned pair as a companion file beside the listed file. It then logs the
 * differences and, in codon mode, the estimate. MakePairView builds the viewer's rows and marks,
 * LoadPairView feeds it from a listed or companion file, and CompareTypedPair does the same for
 * typed text.
 */
#include "analysis/cmp2seq/Cmp2SeqRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "model/runs/ExternalAligners.h"
#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"
#include "model/files/ScratchFolder.h"
#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {

constexpr size_t kLabelWidth = 41;  // every log label is padded so the values line up

// Pads the label to 41 columns with spaces; for example, "Estimated (n/N)/(s/S):" has 22
// characters and gets 19 spaces. A label that is already 41 characters or longer keeps its length.
std::string Labelled(std::string_view label, const std::string& value) {
    std::string line(label);
    if (line.size() < kLabelWidth) line.append(kLabelWidth - line.size(), ' ');
    return line + value;
}

// The batch log and the typed-pair log share these labels, so both read the same.
constexpr std::string_view kMutations = "No. of mutations identified:";
constexpr std::string_view kSynonymous = "No. of sysnonymous mutations (s):";
constexpr std::string_view kNonSynonymous = "No. of non-sysnonymous mutations (n):";
constexpr std::string_view kSynonymousSites = "No. of total sysnonymous sites (S):";
constexpr std::string_view kNonSynonymousSites = "No. of total non-sysnonymous sites (N):";
constexpr std::string_view kRatio = "Estimated (n/N)/(s/S):";

// Returns an empty view when the codon starts past the end, and a short codon at the end; for
// example, "ACGTA" from index 3 gives "TA".
std::string_view CodonOf(std::string_view text, size_t start) {
    if (start >= text.size()) return {};
    return text.substr(start, 3);
}

// Uses the error_code overload, so a failed check counts as a missing file instead of throwing.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The two sequences compared for a file; after alignment they are replaced by the aligned rows.
struct Pair {
    std::string first, second;
};

// The aligners may give the records back in another order; the first sequence supplies the sites,
// so the companion is written in input order (seq1, seq2), whole or not at all. Fails with why not.
Outcome WriteCompanion(const std::string& aligned, const std::string& companion, Pair& pair) {
    // Only a file with exactly two records is accepted.
    SequenceSet set;
    if (!set.LoadFasta(aligned) || set.Count() != 2)
        return Outcome::Failed("the aligned pair " + aligned + " does not hold the two records");
    // Record indexes start at 1. The order is swapped only when seq2 comes first and seq1 second;
    // any other naming keeps the file's order.
    const bool swapped = set.IndexOfName(std::string("seq1")) == 2 && set.IndexOfName(std::string("seq2")) == 1;
    const int first = swapped ? 2 : 1;
    const int second = swapped ? 1 : 2;
    TextFileWriter out(companion);
    WriteFastaRecord(out, set.Name(first).Text(), set.Residues(first));
    WriteFastaRecord(out, set.Name(second).Text(), set.Residues(second));
    if (!out.Close()) return Outcome::Failed("cannot write " + companion + ": " + out.Error());
    // The pair takes the aligned rows only after the companion has been closed whole.
    pair = {std::string(set.Residues(first)), std::string(set.Residues(second))};
    return Outcome::Done();
}

enum class AlignOutcome { Aligned, Failed, Cancelled };

// Aligns the pair in the run's scratch folder (files named by the pair's number, removed after it)
// and writes the companion beside the listed file.
AlignOutcome AlignPair(const std::string& listed, const Cmp2SeqOptions& options, const ScratchFolder& folder,
                       int number, Pair& pair, RunReporter& reporter, std::string& reason) {
    // The pair's number keeps the files of different pairs apart in the folder shared by the run.
    const std::string pairFile = folder.file("_2Cmp2Seq-" + std::to_string(number) + ".fas");
    {
        // Scoped so the writer is closed, and the input complete on disk, before the aligner reads
        // it.
        TextFileWriter out(pairFile, TextFileWriter::Target::InPlace);  // the aligner's input
        WriteFastaRecord(out, "seq1", pair.first);
        WriteFastaRecord(out, "seq2", pair.second);
        if (!out.Close()) {
            reason = "cannot write " + pairFile + ": " + InWorkFolder(out.Error());
            return AlignOutcome::Failed;
        }
    }
    AlignerRunOptions runOptions;
    runOptions.workFolder = options.workFolder;
    runOptions.cancel = reporter.cancelToken();  // closing the window kills the aligner
    // The aligned pair is read back at once: it is moved into the scratch folder, not copied and synced.
    runOptions.workFileOutput = true;
    // The aligned pair stays in the scratch folder until it is known whole; only then does the
    // companion beside the listed file change.
    const std::string aligned = folder.file("aligned-" + std::to_string(number));
    // MUSCLE gets a full ".fas" name, while PRANK gets the base name; in both cases the file read
    // back is result.output.
    const AlignerResult result = options.mode == Cmp2SeqMode::Dna
                                     ? RunMuscle(pairFile, aligned + ".fas", runOptions)
                                     : RunPrank(pairFile, aligned, PrankMode::Codon, runOptions);
    // A cancel returns at once, and the companion file is left untouched.
    if (result.status == AlignerStatus::Cancelled) return AlignOutcome::Cancelled;
    const std::string companion = Cmp2SeqCompanionPath(listed, options.mode);
    // The companion is written only when the aligner succeeded; otherwise Done() stands in so that
    // the aligner's own reason is reported below.
    const Outcome written = result.ok() ? WriteCompanion(result.output, companion, pair) : Outcome::Done();
    // The aligner's input and output are removed whether or not the companion was written.
    std::remove(pairFile.c_str());
    std::remove(result.output.c_str());
    if (!result.ok()) {
        reason = result.reason;
        return AlignOutcome::Failed;
    }
    if (!written) {
        reason = written.why();
        return AlignOutcome::Failed;
    }
    return AlignOutcome::Aligned;
}

}  // namespace

// Sites past the shorter length each count as one difference. For example, "ACGT" against "AGG"
// gives 1 for C/G plus 1 for the extra T, so 2.
long long CountDifferingPositions(std::string_view first, std::string_view second) {
    const size_t common = std::min(first.size(), second.size());
    long long count = static_cast<long long>(std::max(first.size(), second.size()) - common);
    for (size_t i = 0; i < common; ++i) count += first[i] != second[i];
    return count;
}

// The count of codons comes from the longer length divided by 3, rounded down. For lengths 9 and 6
// there are 3 codons, and the third counts as different because the shorter one gives an empty
// codon there. For length 7, the seventh letter is ignored.
long long CountDifferingCodons(std::string_view first, std::string_view second) {
    const size_t codons = std::max(first.size(), second.size()) / 3;
    long long count = 0;
    for (size_t k = 0; k < codons; ++k) count += CodonOf(first, 3 * k) != CodonOf(second, 3 * k);
    return count;
}

// The typed-pair text in DNA mode with 0 differences, so every estimate line reads "0" and the
// ratio line reads "NA".
std::string Cmp2SeqDesignLogText() { return TypedPairResultText(Cmp2SeqMode::Dna, 0, DnDsResult{}); }

// DNA mode gives only the mutation line; codon mode adds five estimate lines, each ended by CR LF.
std::string PairResultLines(Cmp2SeqMode mode, long long differences, const DnDsResult& estimate) {
    std::string text = Labelled(kMutations, std::to_string(differences)) + "\r\n";
    if (mode == Cmp2SeqMode::Dna) return text;
    text += Labelled(kSynonymous, FormatSingle(estimate.s)) + "\r\n";
    text += Labelled(kNonSynonymous, FormatSingle(estimate.n)) + "\r\n";
    text += Labelled(kSynonymousSites, FormatSingle(estimate.S)) + "\r\n";
    text += Labelled(kNonSynonymousSites, FormatSingle(estimate.N)) + "\r\n";
    text += Labelled(kRatio, RatioText(estimate)) + "\r\n";
    return text;
}

// Always gives all seven lines (mutations, a line of asterisks, five estimates), and the last one
// has no line break. DNA mode fills the estimate lines with "0" and "NA" instead of values.
std::string TypedPairResultText(Cmp2SeqMode mode, long long differences, const DnDsResult& estimate) {
    const bool codon = mode == Cmp2SeqMode::Codon;
    std::string text = Labelled(kMutations, std::to_string(differences)) + "\r\n";
    text += std::string(42, '*') + "\r\n";
    text += Labelled(kSynonymous, codon ? FormatSingle(estimate.s) : "0") + "\r\n";
    text += Labelled(kNonSynonymous, codon ? FormatSingle(estimate.n) : "0") + "\r\n";
    text += Labelled(kSynonymousSites, codon ? FormatSingle(estimate.S) : "0") + "\r\n";
    text += Labelled(kNonSynonymousSites, codon ? FormatSingle(estimate.N) : "0") + "\r\n";
    text += Labelled(kRatio, codon ? RatioText(estimate) : "NA");
    return text;
}

PairView MakePairView(std::string name1, std::string name2, std::string_view first, std::string_view second,
                      Cmp2SeqMode mode, GeneticCodeSelector code) {
    PairView view;
    view.name1 = std::move(name1);
    view.name2 = std::move(name2);
    // Both rows are upper-cased, so a difference in letter case is neither marked nor counted, and
    // BaseCellColor sees capital letters.
    view.row1 = AsciiUpperText(first);
    view.row2 = AsciiUpperText(second);
    const size_t columns = std::max(view.row1.size(), view.row2.size());
    view.marks.assign(columns, ' ');
    if (mode == Cmp2SeqMode::Dna) {
        for (size_t j = 0; j < columns; ++j) {
            // '\0' past the end of the shorter row differs from any letter, so every extra site is
            // marked.
            const char a = j < view.row1.size() ? view.row1[j] : '\0';
            const char b = j < view.row2.size() ? view.row2[j] : '\0';
            if (a != b) {
                view.marks[j] = '*';
                ++view.differences;
            }
        }
        return view;
    }
    // Only whole codons of the longer row are checked, so 3k + 3 never passes the length of marks,
    // and a last 1 or 2 sites stay unmarked. differences then counts codons, not sites.
    for (size_t k = 0; k < columns / 3; ++k) {
        std::string codon1(CodonOf(view.row1, 3 * k)), codon2(CodonOf(view.row2, 3 * k));
        CleanResidueText(codon1);
        CleanResidueText(codon2);
        if (codon1 == codon2) continue;
        ++view.differences;
        // '@' marks a codon that changed but translates the same in the chosen code; '#' marks one
        // whose translation changed.
        const char mark = TranslateCodons(codon1, code) == TranslateCodons(codon2, code) ? '@' : '#';
        std::fill_n(view.marks.begin() + static_cast<std::ptrdiff_t>(3 * k), 3, mark);
    }
    return view;
}

// Returns the colour as 0x00BBGGRR. A and T keep one colour in both palettes, while G, C and every
// other letter (gaps, '\0' past a row's end) depend on the palette.
std::uint32_t BaseCellColor(char letter, GridPalette palette) {
    const bool window = palette == GridPalette::Window;
    switch (letter) {
        case 'A':
            return 0x00FF00;
        case 'T':
            return 0x0000FF;
        case 'G':
            return window ? 0xFF8080 : 0xFF0090;
        case 'C':
            return window ? 0xFFFF00 : 0xFF0000;
        default:
            return window ? 0xC0C0C0 : 0x00FFFF;
    }
}

// Replaces the listed file's extension; for example, "genes/a.fasta" becomes "genes/a.2align.fas"
// in DNA mode and "genes/a.2align.best.fas" in codon mode.
std::string Cmp2SeqCompanionPath(const std::string& listed, Cmp2SeqMode mode) {
    return PathWithoutExtension(listed) + (mode == Cmp2SeqMode::Dna ? ".2align.fas" : ".2align.best.fas");
}

// DNA mode prefers the MUSCLE companion and falls back to the codon companion's path, whether or
// not that file exists; codon mode always uses the codon companion.
std::string PairViewSource(const std::string& listed, bool fromCompanion, Cmp2SeqMode mode) {
    if (!fromCompanion) return listed;
    const std::string muscle = Cmp2SeqCompanionPath(listed, Cmp2SeqMode::Dna);
    if (mode == Cmp2SeqMode::Dna && Exists(muscle)) return muscle;
    return Cmp2SeqCompanionPath(listed, Cmp2SeqMode::Codon);
}

PairViewLoad LoadPairView(const std::string& listed, bool fromCompanion, Cmp2SeqMode mode, GeneticCodeSelector code) {
    PairViewLoad load;
    const std::string source = PairViewSource(listed, fromCompanion, mode);
    if (fromCompanion && !Exists(source)) {
        load.status = "Info: Erorr! Codon-Aligned file not found!";
        return load;
    }
    SequenceSet set;
    if (!set.LoadFasta(source)) {
        load.status = "Error: cannot read " + source;
        return load;
    }
    // A file that could be read but holds no record gets its own message, so it is told apart from
    // a read failure.
    if (set.Count() == 0) {
        load.status = "Error! There is no sequence in this file, please check the file format!";
        return load;
    }
    load.ok = true;
    // For a file with one record, the second name is empty.
    load.view = MakePairView(set.Name(1).Text(), set.Count() > 1 ? set.Name(2).Text() : std::string(), set.Residues(1),
                             set.Residues(2), mode, code);
    return load;
}

// Drops each CR LF pair, which joins the lines, then leaves the rest to RemoveBlanks. For example,
// "ACG\r\nTTA" becomes "ACGTTA".
std::string CleanTypedSequence(std::string text) {
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        joined += text[i];
    }
    RemoveBlanks(joined);
    return joined;
}

TypedPairResult CompareTypedPair(const std::string& text1, const std::string& text2, Cmp2SeqMode mode,
                                 GeneticCodeSelector code) {
    TypedPairResult result;
    const std::string first = CleanTypedSequence(text1);
    const std::string second = CleanTypedSequence(text2);
    // When only one box is empty, the other sequence is still compared against the empty one.
    if (first.empty() && second.empty()) {
        result.nothingToCompare = true;
        return result;
    }
    result.view = MakePairView("Seq1", "Seq2", first, second, mode, code);
    DnDsResult estimate;
    // On a failed estimate the view is already built, but logText stays empty.
    if (mode == Cmp2SeqMode::Codon) {
        estimate = EstimateDnDs(first, second, code);
        if (!estimate.ok) {
            result.codonLengthError = true;
            return result;
        }
    }
    // The count comes from the view, so in codon mode it counts differing codons after
    // CleanResidueText.
    result.logText = TypedPairResultText(mode, result.view.differences, estimate);
    return result;
}

// Returns a value only when the aligner the mode needs (MUSCLE for DNA, PRANK for codons) is
// missing; the caller reports that value as the error.
std::optional<std::string> MissingCmp2SeqAligner(Cmp2SeqMode mode) {
    return MissingAligner(mode == Cmp2SeqMode::Dna ? Aligner::Muscle : Aligner::Prank);
}

namespace {
// Why a file's first two records cannot be compared as a pair of one gene's nucleotide sequences
// ("" when they can): the reason of its failure line.
std::string PairProblem(const SequenceSet& set) {
    // Only the first two records are checked; any later records are ignored.
    if (set.Count() == 0) return NoFastaRecordReason;
    if (set.Count() < 2) return "found fewer than two sequences to compare in";
    for (int index : {1, 2})
        if (!HoldsResidue(set.Residues(index)) || MostlyNotNucleotides(set.Residues(index)))
            return "found no pair of nucleotide sequences in";
    return {};
}
}  // namespace

// Each file is read, checked, optionally aligned and then counted. A file that fails is logged and
// skipped, while a cancel or a missing aligner ends the whole run.
Cmp2SeqOutcome ComparePairFiles(const Cmp2SeqOptions& options, RunReporter& reporter) {
    // One scratch folder for the pair files of the whole run. The run keeps to one thread: handing
    // the companions' syncs to other threads made the scheduler move the run and the aligner between
    // processors, which cost more than the syncs.
    std::optional<ScratchFolder> folder;
    // Numbers the pairs from 1, and only pairs that reach the aligner use up a number.
    int pairs = 0;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return Cmp2SeqOutcome::Cancelled;
        reporter.currentItem(item.index);
        reporter.status("File: " + item.path);
        reporter.log("\r\n" + std::string(50, '*') + "\r\n" + TimestampText() + ": " + item.path + "\r\n");
        if (!AcceptInputFile(item.path, reporter)) continue;

        SequenceSet set;
        if (!ReportRead(item.path, set.LoadFasta(item.path, {}, reporter.cancelToken()), reporter)) {
            // A read that failed because of a cancel ends the run, instead of moving on to the
            // next file.
            if (reporter.cancelled()) return Cmp2SeqOutcome::Cancelled;
            continue;
        }
        // A file that holds no pair fails on its own; the files after it are compared all the same.
        if (const std::string problem = PairProblem(set); !problem.empty()) {
            reporter.fileFailed(item.path, problem);
            continue;
        }
        Pair pair{std::string(set.Residues(1)), std::string(set.Residues(2))};
        if (options.alignFirst) {
            // Checked only once a file reaches alignment; a missing aligner ends the run, because
            // every later file would need it too.
            if (const auto missing = MissingCmp2SeqAligner(options.mode)) {
                reporter.status("Error: " + *missing);
                reporter.log(TimestampText() + ": Error: " + *missing + "\r\n");
                return Cmp2SeqOutcome::AlignerMissing;
            }
            std::string reason;
            // The folder is made on the first alignment and made again for a later file when the
            // last attempt failed.
            if (!folder || !folder->ok()) folder.emplace(options.workFolder, "cmp2seq");
            AlignOutcome aligned = AlignOutcome::Failed;
            if (folder->ok())
                aligned = AlignPair(item.path, options, *folder, ++pairs, pair, reporter, reason);
            else
                reason = "cannot make a folder in the work folder " + options.workFolder;
            if (aligned == AlignOutcome::Cancelled) return Cmp2SeqOutcome::Cancelled;
            if (aligned == AlignOutcome::Failed) {
                // A failed alignment is logged and tallied as failed, and its unaligned pair is
                // not compared.
                reporter.log("Error: the alignment failed" + (reason.empty() ? "" : ": " + reason) + "\r\n");
                reporter.tally(item.path, FileEnd::Failed);
                continue;
            }
        }

        DnDsResult estimate;
        long long differences = 0;
        if (options.mode == Cmp2SeqMode::Dna) {
            differences = CountDifferingPositions(pair.first, pair.second);
        } else {
            differences = CountDifferingCodons(pair.first, pair.second);
            estimate = EstimateDnDs(pair.first, pair.second, options.code);
            // Codon sequences whose lengths EstimateDnDs rejects fail the file, and the next file
            // is still compared.
            if (!estimate.ok) {
                reporter.status(std::string(kCodonLengthError));
                reporter.fileFailed(item.path, kCodonLengthReason);
                continue;
            }
        }
        reporter.log(PairResultLines(options.mode, differences, estimate));
    }
    // Also reached when every file failed; only a cancel or a missing aligner ends the run with
    // another outcome.
    reporter.status("Info: Estimation of mutaions completed!");
    return Cmp2SeqOutcome::Completed;
}

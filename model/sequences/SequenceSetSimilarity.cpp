/*
 * Screens a sequence set against a reference record or a Newick tree. FilterBySimilarity and
 * FilterByIdentity both run FilterAgainstReference with a different scorer. It scores each record
 * on both strands, writes the better strand back into the set, and takes a low-outlier cutoff over
 * the kept scores. Records at or above the cutoff go to a FASTA file, and the rest go into a
 * returned text report. BranchLengthOutliers takes a high-outlier cutoff over the tree's branch
 * lengths, leaves out the records named by leaves under outlier branches, and writes the kept
 * FASTA and the report so that both files change together or neither does.
 */
#include "model/sequences/SequenceSetSimilarity.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "model/sequences/NewickBranchReader.h"
#include "model/basics/NumberText.h"
#include "model/sequences/OutlierStatistics.h"
#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

const std::string kStars(50, '*');

// A missing score prints as "NA" rather than a number.
std::string ScoreText(const std::optional<float>& score) { return score ? FormatSingle(*score) : "NA"; }

using Scorer = std::optional<float> (*)(const std::string& reference, const std::string& residues);

// Works on copies because GlobalAlignmentScore takes mutable strings and strips CR and LF from
// both; the reference and the record text stay as they were.
std::optional<float> SimilarityScore(const std::string& reference, const std::string& residues) {
    std::string a = reference;
    std::string b = residues;
    return GlobalAlignmentScore(a, b);
}

std::optional<float> IdentityScore(const std::string& reference, const std::string& residues) {
    return AlignedIdentity(reference, residues);
}

bool Higher(const std::optional<float>& candidate, const std::optional<float>& than) {
    return candidate && (!than || *candidate > *than);
}

// The two filters: score each record both ways, keep the better strand, drop the low outliers.
std::optional<std::string> FilterAgainstReference(SequenceSet& set, const std::string& outputPath,
                                                  std::string& referenceName, int matchType,
                                                  const ScreenProgress& progress, Scorer score,
                                                  bool markReversedNames) {
    // IndexOfName is 1-based, so any value below 1 means no match; returning here leaves the set
    // and the output file untouched.
    const int referenceIndex = set.IndexOfName(referenceName, matchType);
    if (referenceIndex < 1) return std::nullopt;
    // Held as its own string, so reversing records in the loop, the reference among them, does not
    // change the text being scored against.
    const std::string reference(set.Residues(referenceIndex));
    const int count = set.Count();
    if (progress.bar) progress.bar(0, count);

    // scores keeps one slot per record, at index i-1, with records that got no score left empty;
    // scored holds only the present values and feeds the cutoff.
    std::vector<std::optional<float>> scores(static_cast<std::size_t>(count));
    std::vector<float> scored;
    for (int i = 1; i <= count; ++i) {
        const std::string forward(set.Residues(i));
        const std::string reversed = ReverseComplementText(forward);
        const std::optional<float> x = score(reference, forward);
        const std::optional<float> y = score(reference, reversed);
        if (progress.status)
            progress.status("Seq-" + std::to_string(i) + ": " + ScoreText(x) + "(+)|" + ScoreText(y) + "(-)");
        if (progress.bar) progress.bar(i, count);
        std::optional<float>& kept = scores[static_cast<std::size_t>(i - 1)];
        if (Higher(y, x)) {
            SequenceRecord& record = set.Records()[static_cast<std::size_t>(i - 1)];
            record.sequence.SetCleanResidues(std::string(reversed));
            if (markReversedNames) record.name.Set(">" + record.name.Text() + "\t (-) Corvidane");
            kept = y;
        } else {
            kept = x;
        }
        // Records without a score stay out of the cutoff and are later listed in the report.
        if (kept) scored.push_back(*kept);
    }

    // The cutoff is empty only when scored is empty; then every entry of scores is empty too, and
    // the short-circuit in the second loop never reads it.
    const std::optional<float> cutoff = LowOutlierCutoff(scored, 0.05f);
    if (progress.status) progress.status("Sim cutoff = " + ScoreText(cutoff));
    // Restarts the bar for the writing pass.
    if (progress.bar) progress.bar(0, count);

    std::string report = kStars + "\r\n==>Similarity cutoff is " + ScoreText(cutoff) + "\r\n\r\n";
    // WholeOrNothing means outputPath is only replaced when Close succeeds.
    TextFileWriter out(outputPath, TextFileWriter::Target::WholeOrNothing);
    for (int i = 1; i <= count; ++i) {
        const std::optional<float>& value = scores[static_cast<std::size_t>(i - 1)];
        if (!value || *value < *cutoff)  // a set with a score always has a cutoff
            report += set.Name(i).Text() + "\tsimilarity = " + ScoreText(value) + "\r\n";
        else
            WriteFastaRecord(out, set.Name(i).Text(), set.Residues(i));
        if (progress.bar) progress.bar(i, count);
    }
    // On a failed close the report is dropped and the caller gets nothing.
    if (!out.Close()) return std::nullopt;
    return report;
}

// Points into tree->branches, so an entry is valid only while that tree lives.
struct OutlierEntry {
    const NewickBranch* branch;
};

// The names of every leaf under the given branches.
std::unordered_set<std::string> LeavesUnder(const NewickBranches& tree, const std::vector<OutlierEntry>& entries) {
    std::unordered_set<std::string> leaves;
    // Each branch covers leaves firstLeaf to firstLeaf+leafCount-1 of tree.leaves; the set merges
    // leaves shared by nested outlier branches.
    for (const OutlierEntry& entry : entries)
        for (std::size_t k = 0; k < entry.branch->leafCount; ++k)
            leaves.insert(tree.leaves[entry.branch->firstLeaf + k]);
    return leaves;
}

// Tree labels carry names without blanks, so records are matched against both forms of their name.
std::string WithoutBlanks(const std::string& text) {
    std::string stripped = text;
    RemoveBlanks(stripped);
    return stripped;
}

}  // namespace

std::optional<float> GlobalAlignmentScore(std::string& a, std::string& b) {
    const long long score = OrfAlignmentScore(a, b);  // removes CR and LF from both
    // Divides by b's length after CR and LF are removed; for example, a score of 30 against b
    // "ACGT" gives 7.5.
    if (b.empty()) return std::nullopt;
    return static_cast<float>(static_cast<double>(score) / static_cast<double>(b.size()));
}

std::optional<float> AlignedIdentity(std::string_view a, std::string_view b) {
    long long counted = 0;
    long long identical = 0;
    // Only a's positions are walked, and letters of b past a's end are ignored. For example, a
    // "AC-T" against b "ac" gives two matches, one skip and one miss past b's end, so 2/3.
    for (std::size_t k = 0; k < a.size(); ++k) {
        const char x = AsciiUpper(a[k]);
        if (x == '-') continue;
        if (k >= b.size()) {
            ++counted;  // no letter in b: compared, and different
            continue;
        }
        const char y = AsciiUpper(b[k]);
        if (y == '-') continue;
        ++counted;
        if (x == y) ++identical;
    }
    if (counted == 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(identical) / static_cast<double>(counted));
}

std::optional<std::string> FilterBySimilarity(SequenceSet& set, const std::string& outputPath,
                                              std::string referenceName, int matchType,
                                              const ScreenProgress& progress) {
    // The similarity screen leaves names unchanged; only the identity screen marks reversed
    // records.
    return FilterAgainstReference(set, outputPath, referenceName, matchType, progress, SimilarityScore, false);
}

std::optional<std::string> FilterByIdentity(SequenceSet& set, const std::string& outputPath,
                                            std::string referenceName, int matchType,
                                            const ScreenProgress& progress) {
    return FilterAgainstReference(set, outputPath, referenceName, matchType, progress, IdentityScore, true);
}

std::optional<float> BranchLengthOutliers(const SequenceSet& set, const std::string& treePath,
                                          const std::optional<std::string>& fastaPath,
                                          const std::optional<std::string>& reportPath,
                                          const ProgressText& progress) {
    NewickBranchReader reader;
    if (!reader.Load(treePath)) return std::nullopt;
    const std::optional<NewickBranches> tree = reader.BranchLengths();
    // An unreadable tree or one without branches gives nothing before any file is opened.
    if (!tree || tree->branches.empty()) return std::nullopt;

    std::vector<float> lengths;
    for (const NewickBranch& branch : tree->branches) lengths.push_back(branch.length);
    // Dereferenced only after at least one branch length is known.
    const float cutoff = *HighOutlierCutoff(lengths, 0.05f);
    if (progress) progress("Branch length cutoff: " + FormatSingle(cutoff));

    std::vector<OutlierEntry> outliers;
    for (const NewickBranch& branch : tree->branches)
        if (branch.length > cutoff) outliers.push_back({&branch});
    // With two or more outliers the one over the most leaves is dropped from the list; given
    // outliers over 3 and 7 leaves, the 7-leaf branch's leaves are kept unless they also sit under
    // the 3-leaf one. A single outlier stays.
    if (outliers.size() > 1) {
        const auto widest = std::max_element(outliers.begin(), outliers.end(), [](const auto& a, const auto& b) {
            return a.branch->leafCount < b.branch->leafCount;  // the first of the widest on a tie
        });
        outliers.erase(widest);
    }
    std::string outlierText;
    // Report rows are numbered from 1 in tree order.
    for (std::size_t k = 0; k < outliers.size(); ++k)
        outlierText += std::to_string(k + 1) + "\t" + outliers[k].branch->label + "\t" +
                       FormatSingle(outliers[k].branch->length) + "\r\n";

    // The kept records and the report describe one screen: both are written, or neither changes.
    std::optional<TextFileWriter> kept;
    // Optional, so only the requested files are opened.
    std::optional<TextFileWriter> report;
    if (fastaPath) {
        const std::unordered_set<std::string> dropped = LeavesUnder(*tree, outliers);
        kept.emplace(*fastaPath, TextFileWriter::Target::WholeOrNothing);
        for (const SequenceRecord& record : set.Records()) {
            const std::string& name = record.name.Text();
            if (dropped.contains(name) || dropped.contains(WithoutBlanks(name))) continue;
            WriteFastaRecord(*kept, name, record.sequence.Residues());
        }
    }
    if (reportPath) {
        report.emplace(*reportPath, TextFileWriter::Target::WholeOrNothing);
        report->WriteLine(kStars);
        report->WriteLine("===>Error-annotated IDs (with branch length cutoff " + FormatSingle(cutoff) + "):");
        report->Write(outlierText);
        report->Write("\r\n\r\n");
        report->WriteLine(kStars);
        report->WriteLine("===>All IDs with branch lengths:");
        for (const NewickBranch& branch : tree->branches)
            report->WriteLine(FormatSingle(branch.length) + "\t" + branch.label);
    }
    // With both files, CloseTogether commits them as one; a single file closes alone, and with
    // none the screen counts as written.
    const bool written = kept && report ? TextFileWriter::CloseTogether({&*kept, &*report})
                         : kept         ? kept->Close()
                         : report       ? report->Close()
                                        : true;
    if (!written) return std::nullopt;
    return cutoff;
}

std::string LongestSequence(const SequenceSet& set) {
    const SequenceRecord* longest = nullptr;
    // Starting below zero lets a record with no letters still become the longest, so the first
    // record is returned when none has letters.
    long long most = -1;
    for (const SequenceRecord& record : set.Records()) {
        const long long letters = record.sequence.Length(false);
        if (letters > most) {
            most = letters;
            longest = &record;
        }
    }
    // Returns an empty string only when the set has no records.
    return longest ? std::string(longest->sequence.Residues()) : std::string();
}

#include "model/sequences/SequenceSetStatistics.h"
#include "model/sequences/SequenceSetTransform.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/sequences/GeneticCode.h"
#include "model/sequences/OutlierStatistics.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"

namespace {

constexpr char kGap = '-';
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool Cancelled(const CancelToken* cancel) { return cancel != nullptr && cancel->cancelled(); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

// Read-only views of the set's records, 0-based, valid while the set is unchanged.
struct Records {
    std::vector<const Sequence*> sequences;
    std::vector<std::string_view> residues;
    std::vector<std::string_view> names;

    std::size_t size() const { return names.size(); }
    // Columns checked by the column-wise statistics: the length of record 1, gaps counted.
    std::size_t columns() const { return residues.empty() ? 0 : residues.front().size(); }
};

Records RecordsOf(const SequenceSet& set) {
    Records records;
    for (const SequenceRecord& record : set.Records()) {
        records.sequences.push_back(&record.sequence);
        records.residues.push_back(record.sequence.Residues());
        records.names.push_back(record.name.Text());
    }
    return records;
}

// 0-based index of the first record named exactly `query` (one leading '>' dropped); kNone when none.
std::size_t IndexOfExactName(const SequenceSet& set, std::string_view query) {
    const int index = set.IndexOfName(std::string(query), 0);
    return index < 1 ? kNone : static_cast<std::size_t>(index - 1);
}

std::size_t LeftOutIndex(const SequenceSet& set, std::optional<std::string_view> leftOut) {
    return leftOut ? IndexOfExactName(set, *leftOut) : kNone;
}

// --- gap-free columns ------------------------------------------------------

// Gap-free columns among the kept records: columns 1..columns() where a kept record has '-' are
// struck from the first kept record, whose remaining letters are counted over its whole length.
std::optional<long long> GapFreeColumns(const Records& records, const std::vector<bool>& kept) {
    const std::size_t columns = records.columns();
    std::vector<bool> gapColumn(columns, false);
    std::size_t firstKept = kNone;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!kept[i]) continue;
        if (firstKept == kNone) firstKept = i;
        const std::string_view residues = records.residues[i];
        const std::size_t end = std::min(columns, residues.size());
        for (std::size_t c = 0; c < end; ++c)
            if (residues[c] == kGap) gapColumn[c] = true;
    }
    if (firstKept == kNone) return std::nullopt;
    long long count = 0;
    const std::string_view first = records.residues[firstKept];
    for (std::size_t c = 0; c < first.size(); ++c)
        if (first[c] != kGap && !(c < columns && gapColumn[c])) ++count;
    return count;
}

// Per pass of the gap screen: how many of the remaining records hold '-' at each checked column.
// A candidate's score is then found by taking its own records' gaps out of the counts, counting the
// first other remaining record's letters at columns without gaps, and putting the gaps back. This
// gives GapFreeColumnsWithout(removed + candidate) in time linear in the two records.
class GapScreenPass {
public:
    GapScreenPass(const Records& records, const std::vector<bool>& removed)
        : records_(records), removed_(removed), gapCounts_(records.columns(), 0) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!removed[i]) AddGaps(i, +1);
    }

    // Nothing when the candidate's records are the last ones left.
    std::optional<long long> Score(std::string_view candidate, const std::vector<std::size_t>& candidateRecords) {
        std::size_t firstKept = kNone;
        for (std::size_t i = 0; i < records_.size() && firstKept == kNone; ++i)
            if (!removed_[i] && records_.names[i] != candidate) firstKept = i;
        if (firstKept == kNone) return std::nullopt;
        for (std::size_t i : candidateRecords) AddGaps(i, -1);
        long long count = 0;
        const std::string_view first = records_.residues[firstKept];
        for (std::size_t c = 0; c < first.size(); ++c)
            if (first[c] != kGap && !(c < gapCounts_.size() && gapCounts_[c] > 0)) ++count;
        for (std::size_t i : candidateRecords) AddGaps(i, +1);
        return count;
    }

private:
    void AddGaps(std::size_t record, int step) {
        const std::string_view residues = records_.residues[record];
        const std::size_t end = std::min(gapCounts_.size(), residues.size());
        for (std::size_t c = 0; c < end; ++c)
            if (residues[c] == kGap) gapCounts_[c] += step;
    }

    const Records& records_;
    const std::vector<bool>& removed_;
    std::vector<int> gapCounts_;
};

// --- pair statistics -----------------------------------------------------------

// Pair values held in single precision, the sum rounded to single precision after each addition:
// the figures the pages print, which the tests hold to the last digit, depend on that rounding.
struct PairValues {
    std::vector<float> values;
    float sum = 0.0f;

    void Add(double value) {
        sum = static_cast<float>(static_cast<double>(sum) + value);
        values.push_back(static_cast<float>(value));
    }
    float Mean() const { return static_cast<float>(static_cast<double>(sum) / static_cast<double>(values.size())); }
};

// The columns every record covers: from the largest first-letter position to the smallest
// last-letter position (0-based, inclusive); empty when any record has no letter.
struct ColumnSpan {
    std::size_t first = 1;
    std::size_t last = 0;
    bool empty() const { return first > last; }
};

ColumnSpan CommonSpan(const Records& records) {
    ColumnSpan span{0, kNone};
    for (std::string_view residues : records.residues) {
        const std::size_t first = residues.find_first_not_of(kGap);
        if (first == std::string_view::npos) return {};
        span.first = std::max(span.first, first);
        span.last = std::min(span.last, residues.find_last_not_of(kGap));
    }
    return records.size() == 0 ? ColumnSpan{} : span;
}

// Runs pairValue(i, j) for every pair i < j without the left-out record. Nothing when no pair is
// left, when any pair has no counted column (pairValue gives nothing) or when cancelled.
template <typename PairValue>
std::optional<PairValues> EveryPair(const Records& records, std::size_t leftOut, const CancelToken* cancel,
                                    PairValue pairValue) {
    PairValues pairs;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        if (i == leftOut) continue;
        if (Cancelled(cancel)) return std::nullopt;
        for (std::size_t j = i + 1; j < records.size(); ++j) {
            if (j == leftOut) continue;
            const std::optional<double> value = pairValue(i, j);
            if (!value) return std::nullopt;
            pairs.Add(*value);
        }
    }
    if (pairs.values.empty()) return std::nullopt;
    return pairs;
}

std::vector<std::string> UpperCased(const Records& records) {
    std::vector<std::string> upper;
    upper.reserve(records.size());
    for (std::string_view residues : records.residues) upper.push_back(UpperAscii(residues));
    return upper;
}

std::optional<PairValues> PairScores(const Records& records, std::size_t leftOut, const CancelToken* cancel) {
    const ColumnSpan span = CommonSpan(records);
    const std::vector<std::string> upper = UpperCased(records);
    return EveryPair(records, leftOut, cancel, [&](std::size_t i, std::size_t j) -> std::optional<double> {
        if (span.empty()) return std::nullopt;
        // Inside the span every record has a letter: it ends at or before each record's last letter.
        const std::string& a = upper[i];
        const std::string& b = upper[j];
        long long score = 0;
        long long counted = 0;
        for (std::size_t c = span.first; c <= span.last; ++c) {
            const bool gapA = a[c] == kGap;
            const bool gapB = b[c] == kGap;
            if (gapA && gapB) continue;
            ++counted;
            if (gapA || gapB)
                --score;
            else if (a[c] == b[c])
                ++score;
        }
        if (counted == 0) return std::nullopt;
        return static_cast<double>(score) / static_cast<double>(counted);
    });
}

std::optional<PairValues> PairIdentities(const Records& records, std::size_t leftOut, const CancelToken* cancel) {
    const std::size_t columns = records.columns();
    const std::vector<std::string> upper = UpperCased(records);
    return EveryPair(records, leftOut, cancel, [&](std::size_t i, std::size_t j) -> std::optional<double> {
        const std::string& a = upper[i];
        const std::string& b = upper[j];
        long long identical = 0;
        long long counted = 0;
        const std::size_t bothPresent = std::min({columns, a.size(), b.size()});
        for (std::size_t c = 0; c < bothPresent; ++c) {
            if (a[c] == kGap || b[c] == kGap) continue;
            ++counted;
            if (a[c] == b[c]) ++identical;
        }
        // Past a record's end its letter is missing: a missing letter is no gap, so the column
        // counts, and two missing letters are alike.
        for (std::size_t c = bothPresent; c < columns; ++c) {
            const bool inA = c < a.size();
            const bool inB = c < b.size();
            if ((inA && a[c] == kGap) || (inB && b[c] == kGap)) continue;
            ++counted;
            if (!inA && !inB) ++identical;
        }
        if (counted == 0) return std::nullopt;
        return static_cast<double>(identical) / static_cast<double>(counted);
    });
}

std::string JoinedByComma(const std::vector<std::string_view>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ',';
        joined += names[i];
    }
    return joined;
}

// --- group differences -----------------------------------------------------------

// The group's one letter at column c (0-based), or nothing when its first record has '-' or no
// letter there, or another of its records reads otherwise.
std::optional<char> UniformLetter(const Records& records, const std::vector<std::size_t>& group, std::size_t c) {
    const std::string_view first = records.residues[group.front()];
    if (c >= first.size() || first[c] == kGap) return std::nullopt;
    const char letter = first[c];
    for (std::size_t member : group) {
        const std::string_view residues = records.residues[member];
        if (c >= residues.size() || residues[c] != letter) return std::nullopt;
    }
    return letter;
}

// 0-based index of the first record of each whole name, so that groups of thousands of names are
// looked up at once rather than each against every record.
std::unordered_map<std::string_view, std::size_t> FirstRecordOfNames(const SequenceSet& set) {
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(static_cast<std::size_t>(set.Count()));
    for (int i = 1; i <= set.Count(); ++i) first.emplace(set.Name(i).Text(), static_cast<std::size_t>(i - 1));
    return first;
}

// Record indexes of the group's names (exact names, one leading '>' dropped); nothing when the group
// is empty or a name matches no record.
std::optional<std::vector<std::size_t>> GroupRecords(const std::unordered_map<std::string_view, std::size_t>& names,
                                                     std::span<const std::string> group) {
    if (group.empty()) return std::nullopt;
    std::vector<std::size_t> records;
    for (std::string_view name : group) {
        if (name.starts_with('>')) name.remove_prefix(1);
        const auto found = names.find(name);
        if (found == names.end()) return std::nullopt;
        records.push_back(found->second);
    }
    return records;
}

std::string CodonWithAminoAcid(const Sequence& sequence, long long column) {
    const std::string codon = sequence.CodonAt(column);
    std::string cleaned = codon;
    return codon + "(" + TranslateText(cleaned) + ")";
}

}  // namespace

long long AlignmentLength(const SequenceSet& set, bool countGaps) {
    if (set.Count() == 0) return 0;
    return set.Record(1).sequence.Length(countGaps);
}

std::optional<long long> GapFreeColumnsWithout(const SequenceSet& set, std::span<const std::string> leftOut) {
    const Records records = RecordsOf(set);
    const std::unordered_set<std::string_view> excluded(leftOut.begin(), leftOut.end());
    std::vector<bool> kept(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) kept[i] = !excluded.contains(records.names[i]);
    return GapFreeColumns(records, kept);
}

std::optional<float> MeanPairScore(const SequenceSet& set, std::optional<std::string_view> leftOut,
                                   const CancelToken* cancel) {
    const Records records = RecordsOf(set);
    const auto pairs = PairScores(records, LeftOutIndex(set, leftOut), cancel);
    if (!pairs) return std::nullopt;
    return pairs->Mean();
}

std::optional<PairScoreStatistics> PairScoreRange(const SequenceSet& set, const CancelToken* cancel) {
    const Records records = RecordsOf(set);
    const auto pairs = PairScores(records, kNone, cancel);
    if (!pairs) return std::nullopt;
    const auto [smallest, largest] = std::minmax_element(pairs->values.begin(), pairs->values.end());
    return PairScoreStatistics{*smallest, *largest, pairs->Mean()};
}

std::optional<float> MeanPairIdentity(const SequenceSet& set, std::optional<std::string_view> leftOut,
                                      const CancelToken* cancel) {
    const Records records = RecordsOf(set);
    const auto pairs = PairIdentities(records, LeftOutIndex(set, leftOut), cancel);
    if (!pairs) return std::nullopt;
    return pairs->Mean();
}

std::string FindGapOutliers(const SequenceSet& set, const CancelToken* cancel) {
    const Records records = RecordsOf(set);
    std::unordered_map<std::string_view, std::vector<std::size_t>> recordsByName;
    std::vector<std::string_view> distinctNames;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& named = recordsByName[records.names[i]];
        if (named.empty()) distinctNames.push_back(records.names[i]);
        named.push_back(i);
    }

    std::vector<bool> removed(records.size(), false);
    std::vector<std::string_view> removedNames;
    // The first pass scores every record's name, repeated names as often as they occur; later
    // passes score each remaining name once.
    std::vector<std::string_view> candidates = records.names;
    while (!candidates.empty()) {
        GapScreenPass pass(records, removed);
        std::vector<long long> scores;
        for (std::string_view candidate : candidates) {
            if (Cancelled(cancel)) return JoinedByComma(removedNames);
            const auto score = pass.Score(candidate, recordsByName[candidate]);
            if (!score) return JoinedByComma(removedNames);  // nothing would be left to compare
            scores.push_back(*score);
        }
        const float median = *MedianOf(scores);
        long long largest = 0;
        const std::size_t best = *MaxWithIndex(scores, largest);
        // Go on while the best score is at least 1.6 times the median, with a small tolerance.
        if (largest <= 0 || static_cast<double>(largest) - 1.6 * static_cast<double>(median) < -0.0000001) break;

        const std::string_view name = candidates[best - 1];
        removedNames.push_back(name);
        for (std::size_t i : recordsByName[name]) removed[i] = true;
        candidates.clear();
        for (std::string_view remaining : distinctNames)
            if (!removed[recordsByName[remaining].front()]) candidates.push_back(remaining);
    }
    return JoinedByComma(removedNames);
}

std::string FindShortOutliers(const SequenceSet& set) {
    const Records records = RecordsOf(set);
    std::vector<float> lengths;
    for (std::string_view residues : records.residues) lengths.push_back(LengthWithoutGaps(residues));
    std::vector<std::string_view> shortNames;
    for (const std::size_t i : ShortOutlierIndices(lengths)) shortNames.push_back(records.names[i]);
    return JoinedByComma(shortNames);
}

float LengthWithoutGaps(std::string_view residues) {
    return static_cast<float>(residues.size() -
                              static_cast<std::size_t>(std::count(residues.begin(), residues.end(), kGap)));
}

std::vector<std::size_t> ShortOutlierIndices(std::span<const float> lengths) {
    std::vector<std::size_t> indices;
    const std::optional<float> cutoff = LowOutlierCutoff(lengths, 0.05f);
    if (!cutoff) return indices;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] < *cutoff) indices.push_back(i);
    return indices;
}

std::optional<std::string> FindShortOutliersInFile(const std::string& path, FastaFileScan* scan,
                                                   const CancelToken* cancel) {
    FastaFileScan unused;
    FastaFileScan& result = scan ? *scan : unused;
    std::vector<float> lengths;
    std::vector<FastaRecordSpan> spans;
    // Opened first, so that its stamp spans both readings: a file that changes between them is told.
    FastaRecordReader reader(path);
    result.read = ReadFastaRecordSpans(
        path,
        [&](SequenceRecord&& record, FastaRecordSpan span) {
            lengths.push_back(LengthWithoutGaps(record.sequence.Residues()));
            spans.push_back(span);
            result.heldResidue = result.heldResidue || HoldsResidue(record.sequence.Residues());
            return true;
        },
        cancel);
    if (!result.read) return std::nullopt;
    result.records = lengths.size();
    const std::vector<std::size_t> shortOnes = ShortOutlierIndices(lengths);
    if (shortOnes.empty()) return "";
    SequenceRecord record;
    std::string names;
    for (const std::size_t i : shortOnes) {
        // A record that reads otherwise now than in the first reading: the file changed.
        if (Cancelled(cancel) || !reader.Ok() || !reader.Read(spans[i], record) ||
            LengthWithoutGaps(record.sequence.Residues()) != lengths[i]) {
            result.read.fault = Cancelled(cancel)  ? ReadResult::Fault::Stopped
                                : reader.Changed() ? ReadResult::Fault::Changed
                                                   : ReadResult::Fault::Unreadable;
            return std::nullopt;
        }
        if (!names.empty()) names += ',';
        names += record.name.Text();
    }
    return names;
}

std::string GroupDifferences(const SequenceSet& set, std::span<const std::string> group1,
                             std::span<const std::string> group2) {
    const Records records = RecordsOf(set);
    const auto names = FirstRecordOfNames(set);
    const auto first = GroupRecords(names, group1);
    const auto second = GroupRecords(names, group2);
    if (!first || !second) return "";
    std::string rows;
    const std::size_t columns = records.columns();
    for (std::size_t c = 0; c < columns; ++c) {
        const std::optional<char> a1 = UniformLetter(records, *first, c);
        if (!a1) continue;
        const std::optional<char> a2 = UniformLetter(records, *second, c);
        if (!a2 || *a1 == *a2) continue;
        const long long column = static_cast<long long>(c) + 1;
        if (!rows.empty()) rows += "\r\n";
        rows += std::to_string(column) + '\t' + *a1 + '\t' + *a2 + '\t' +
                CodonWithAminoAcid(*records.sequences[first->front()], column) + '\t' +
                CodonWithAminoAcid(*records.sequences[second->front()], column);
    }
    return rows;
}

std::optional<float> MedianOf(std::span<const long long> values) {
    if (values.empty()) return std::nullopt;
    std::vector<long long> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    if (n % 2 == 1) return static_cast<float>(sorted[n / 2]);
    return static_cast<float>((static_cast<double>(sorted[n / 2 - 1]) + static_cast<double>(sorted[n / 2])) / 2.0);
}

std::optional<std::size_t> MaxWithIndex(std::span<const long long> values, long long& largest) {
    if (values.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] > values[best]) best = i;
    largest = values[best];
    return best + 1;
}

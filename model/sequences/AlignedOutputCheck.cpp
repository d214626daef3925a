/*
 * Checks that an aligner's FASTA output, or a PRANK conversion of an alignment, holds every record
 * whole, and returns an empty string when it does or a short reason when it does not.
 * CheckAlignedOutput reads the input and output FASTA files and keys records by NameKey, so names
 * compare as the aligners write them. It then matches per-name letter counts between the two
 * files. CheckConvertedAlignment takes the record count and the first record's length from the
 * FASTA alignment, splits the converted file with Lines, and hands the lines to the PHYLIP
 * interleaved, sequential or NEXUS checker, each of which checks the declared dimensions and sums
 * the non-blank bytes of every record.
 */
#include "model/sequences/AlignedOutputCheck.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <vector>

#include "model/files/FileHelpers.h"
#include "model/sequences/NexusRows.h"
#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"

namespace {

// A record name as any of the aligners may write it: PRANK turns these bytes into '_'.
std::string NameKey(std::string name) {
    // Each listed byte becomes '_', so "a b:c" and "a_b_c" give the same key; distinct input names
    // can thus share one key, and the check then treats them as namesakes.
    for (char& c : name)
        if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '(' || c == ')') c = '_';
    return name;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct LetterCount {
    long long letters = 0;  // A-Z, a-z
    long long others = 0;   // anything else but the gap '-'
};

// Letters and other non-gap bytes are counted apart because an output record's letters are bounded
// by both; "AC-*" gives 2 letters and 1 other.
LetterCount CountLetters(std::string_view residues) {
    LetterCount count;
    for (const char c : residues) {
        if (IsLetter(c)) ++count.letters;
        else if (c != '-') ++count.others;
    }
    return count;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// The lines of a text, each without its LF and a CR before it.
std::vector<std::string_view> Lines(std::string_view text) {
    // A final LF yields no empty last line, since the loop stops once the text is used up; blank
    // lines inside the text stay as empty views, which the checkers skip or count as zero bytes.
    // The views point into text, so the string it views must outlive the result.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Every byte but blanks and tabs counts, so digits, gaps and '?' in a row all count as columns; a
// CR is already stripped by Lines.
long long NonBlankBytes(std::string_view text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\t'; });
}

// The whole numbers of a line such as "20 600" or "ntax=20 nchar=600", in order.
std::vector<long long> NumbersIn(std::string_view line) {
    // Only digit runs are read, so a '-' is no sign: "a-5" gives 5. from_chars leaves value at 0
    // when a run overflows long long, yet its ptr still moves past the run, so the loop always
    // advances.
    std::vector<long long> numbers;
    for (size_t i = 0; i < line.size();) {
        if (line[i] < '0' || line[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        const auto result = std::from_chars(line.data() + i, line.data() + line.size(), value);
        numbers.push_back(value);
        i = static_cast<size_t>(result.ptr - line.data());
    }
    return numbers;
}

// Skips leading blank lines and moves at past the first non-blank one, so the caller's records
// begin on the next line; numbers after the first two are ignored.
std::string CheckPhylipHeader(const std::vector<std::string_view>& lines, size_t& at, long long records,
                              long long columns) {
    while (at < lines.size() && TrimBlanks(lines[at]).empty()) ++at;
    if (at == lines.size()) return "the file is empty";
    const std::vector<long long> numbers = NumbersIn(lines[at++]);
    if (numbers.size() < 2 || numbers[0] != records || numbers[1] != columns)
        return "its first line does not declare " + std::to_string(records) + " records of " +
               std::to_string(columns) + " columns";
    return {};
}

// Why a record's column count differs from the declared one, in the direction it differs.
std::string ColumnMismatch(const std::string& record, long long held, long long columns) {
    if (held < columns)
        return "record " + record + " is cut short (" + std::to_string(held) + " of " + std::to_string(columns) +
               " columns)";
    return "record " + record + " holds " + std::to_string(held) + " columns, " + std::to_string(held - columns) +
           " more than the " + std::to_string(columns) + " declared";
}

// record is the 0-based index the checkers loop over; the message counts from 1.
std::string CutShort(long long record, long long held, long long columns) {
    return ColumnMismatch(std::to_string(record + 1), held, columns);
}

// Interleaved: the first block's lines begin with a 10-byte name field; every later block continues
// the records in the same order.
std::string CheckInterleaved(const std::vector<std::string_view>& lines, long long records, long long columns) {
    // records is above zero here, as CheckConvertedAlignment returns before calling with none, so
    // index % records is defined.
    size_t at = 0;
    if (std::string error = CheckPhylipHeader(lines, at, records, columns); !error.empty()) return error;
    std::vector<long long> held(static_cast<size_t>(records), 0);
    long long index = 0;
    for (; at < lines.size(); ++at) {
        if (TrimBlanks(lines[at]).empty()) continue;
        // Only the first records non-blank lines carry a name field; later lines are pure columns.
        // A line shorter than 10 bytes gives an empty view through the min.
        const std::string_view columnsText = index < records ? lines[at].substr(std::min<size_t>(10, lines[at].size()))
                                                             : lines[at];
        // Later blocks map back by position: with 3 records, the 4th non-blank line after the
        // header adds to the first record again, the 5th to the second.
        held[static_cast<size_t>(index % records)] += NonBlankBytes(columnsText);
        ++index;
    }
    for (long long r = 0; r < records; ++r)
        if (held[static_cast<size_t>(r)] != columns) return CutShort(r, held[static_cast<size_t>(r)], columns);
    return {};
}

// Sequential (PHYLIP sequential and PAML): per record a name line, then lines of its columns.
std::string CheckSequential(const std::vector<std::string_view>& lines, long long records, long long columns) {
    size_t at = 0;
    if (std::string error = CheckPhylipHeader(lines, at, records, columns); !error.empty()) return error;
    for (long long r = 0; r < records; ++r) {
        while (at < lines.size() && TrimBlanks(lines[at]).empty()) ++at;
        if (at == lines.size()) return "record " + std::to_string(r + 1) + " is missing";
        ++at;  // the name line
        long long held = 0;
        while (held < columns && at < lines.size()) held += NonBlankBytes(lines[at++]);
        if (held != columns) return CutShort(r, held, columns);
    }
    return {};
}

// Lines are trimmed and lower-cased, so "MATRIX" and "End;" match. Only the first matrix is read:
// after its ';' a second "matrix" line leaves inMatrix false, and "end;" counts only once that
// matrix has ended. A later dimensions line overrides an earlier verdict.
std::string CheckNexus(const std::vector<std::string_view>& lines, long long records, long long columns) {
    bool declared = false, inMatrix = false, matrixEnded = false, blockEnded = false;
    std::unordered_map<std::string, long long> held;
    for (const std::string_view raw : lines) {
        const std::string line = AsciiLowerText(TrimBlanks(raw));
        if (!inMatrix) {
            if (line.starts_with("dimensions")) {
                const std::vector<long long> numbers = NumbersIn(line);
                declared = numbers.size() >= 2 && numbers[0] == records && numbers[1] == columns;
            } else if (line == "matrix") {
                inMatrix = !matrixEnded;
            } else if (matrixEnded && line == "end;") {
                blockEnded = true;
            }
            continue;
        }
        if (line.empty()) continue;
        if (line == ";") {
            inMatrix = false;
            matrixEnded = true;
            continue;
        }
        const NexusRow row = ReadNexusRow(raw);
        // Rows are summed by name, so an interleaved matrix that repeats names adds each block's
        // columns to the same record; held.size() is then the count of distinct names.
        held[row.name] += NonBlankBytes(row.columns);
    }
    if (!declared)
        return "it does not declare " + std::to_string(records) + " records of " + std::to_string(columns) + " columns";
    if (!matrixEnded || !blockEnded) return "its matrix or data block does not end";
    if (static_cast<long long>(held.size()) != records)
        return "it holds " + std::to_string(held.size()) + " of " + std::to_string(records) + " records";
    for (const auto& [name, count] : held)
        if (count != columns) return ColumnMismatch(Quoted(name), count, columns);
    return {};
}

}  // namespace

// Input records are grouped by NameKey; each key keeps the letter counts of all its namesakes, and
// order holds each key once, at its first appearance, so the first missing record reported follows
// input order.
std::string CheckAlignedOutput(const std::string& inputPath, const std::string& outputPath, bool mayDropFinalStop) {
    std::unordered_map<std::string, std::vector<LetterCount>> expected;
    std::vector<std::string> order;  // input keys in file order, for the first missing one
    long long inputRecords = 0;
    const bool inputRead = ReadFastaRecords(inputPath, [&](SequenceRecord&& record) {
        ++inputRecords;
        std::string key = NameKey(record.name.Text());
        auto& counts = expected[key];
        if (counts.empty()) order.push_back(key);
        counts.push_back(CountLetters(record.sequence.Residues()));
        return true;
    });
    if (!inputRead) return "its input cannot be read";

    std::unordered_map<std::string, std::vector<long long>> found;
    long long records = 0;
    size_t width = 0;
    bool ragged = false;  // an alignment's rows are all as long as each other
    const bool outputRead = ReadFastaRecords(outputPath, [&](SequenceRecord&& record) {
        // The first record sets the width every later one must match; records counts every output
        // record for the final comparison with inputRecords.
        if (records++ == 0) width = record.sequence.Residues().size();
        else ragged = ragged || record.sequence.Residues().size() != width;
        found[NameKey(record.name.Text())].push_back(CountLetters(record.sequence.Residues()).letters);
        return true;
    });
    if (!outputRead) return "the output cannot be read";
    if (records == 0) return "the output holds no record";
    if (ragged) return "its rows differ in length";

    // Per key, records are paired by rank: the i-th fewest letters of the input with the i-th
    // fewest of the output, so reordered namesakes still pair up. Extra output records under a key
    // pass here and are caught by the final count.
    for (const std::string& key : order) {
        std::vector<LetterCount>& want = expected[key];
        std::vector<long long>& got = found[key];
        if (got.size() < want.size())
            return "the output lacks record " + Quoted(key) + (want.size() > 1 ? " (or one of its namesakes)" : "");
        std::sort(want.begin(), want.end(),
                  [](const LetterCount& a, const LetterCount& b) { return a.letters < b.letters; });
        std::sort(got.begin(), got.end());
        for (size_t i = 0; i < want.size(); ++i) {
            // Worked bounds: an input record of 10 letters and 2 other bytes accepts 10 to 12
            // output letters, or 7 to 12 with mayDropFinalStop.
            const long long least = want[i].letters - (mayDropFinalStop ? 3 : 0);
            const long long most = want[i].letters + want[i].others;
            if (got[i] < least || got[i] > most)
                return "record " + Quoted(key) + " is not whole (" + std::to_string(got[i]) + " letters for " +
                       std::to_string(want[i].letters) + ")";
        }
    }
    // Every input key has by now at least its own count of output records, so a larger output
    // count means records under keys, or extra namesakes, that the input lacks.
    if (records != inputRecords) return "the output holds records that are not in its input";
    return {};
}

std::string CheckConvertedAlignment(const std::string& alignmentPath, const std::string& convertedPath,
                                    ConvertedFormat format) {
    long long records = 0;
    long long columns = 0;
    // Only the first record's length is taken as the column count; row lengths are not compared
    // here.
    if (!ReadFastaRecords(alignmentPath, [&](SequenceRecord&& record) {
            if (records++ == 0) columns = static_cast<long long>(record.sequence.Residues().size());
            return true;
        }))
        return "its alignment cannot be read";
    const std::optional<std::string> text = ReadWholeFile(convertedPath);
    if (!text) return "the converted file cannot be read";
    // The alignment is read, then the converted file, and only then is an empty alignment
    // reported, so an unreadable file is reported before an empty one.
    if (records == 0) return "its alignment holds no record";
    const std::vector<std::string_view> lines = Lines(*text);
    switch (format) {
    case ConvertedFormat::PhylipInterleaved: return CheckInterleaved(lines, records, columns);
    case ConvertedFormat::PhylipSequential:
    case ConvertedFormat::Paml: return CheckSequential(lines, records, columns);
    case ConvertedFormat::Nexus: return CheckNexus(lines, records, columns);
    }
    // Reached only for a format value outside the four named ones, which passes as complete.
    return {};
}

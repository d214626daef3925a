/*
 * Compares two FASTA alignments column by column and gathers everything the comparison window
 * shows. ReadAlignment loads each file into an Alignment, keeping the first record of each name
 * and rejecting files whose records differ in length. The names found in both files become the
 * shared rows. ColumnSignatures turns every column of each alignment into a signature over those
 * rows, and columns whose signatures match between the files are the conserved ones. The result
 * holds the results text, the proportion and per-column uniform flags, and Letter,
 * ConservedColumnsFasta and the grid read letters from it in place. AlignmentSizeOf is a separate,
 * lighter pass for the side labels.
 */
#include "batch/cmp2align/Cmp2AlignRun.h"

#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/basics/CancelToken.h"
#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"
#include "model/sequences/SequenceSet.h"
#include "model/files/TextFileWriter.h"

namespace {

// Each step becomes one CR LF-ended log line made of "[time]: ==>" and the step text, in the order
// CompareTwoAlignments calls it.
void LogStep(RunReporter& reporter, const char* step) {
    reporter.log("[" + TimestampText() + "]: ==>" + step + "\r\n");
}

// One alignment as the comparison sees it: header lines with their '>' in file order, each once (the
// first record of a repeated name counts), and their residues.
struct Alignment {
    // Header lines in first-seen order, each once; sharedIds are picked from the 2nd file's list.
    std::vector<std::string> ids;
    std::unordered_map<std::string, std::string> sequences;
    // Residue count of the first record, gaps included. ReadAlignment rejects any record of
    // another length, and ColumnSignatures relies on that when it indexes every row by column.
    size_t length = 0;
};

// "" when the file reads as an alignment; else the status text that says why not.
std::string ReadAlignment(const std::string& path, const char* which, Alignment& alignment, RunReporter& reporter) {
    int records = 0;
    std::optional<std::string> unequal;  // the first record whose length differs; its name may be ""
    if (!AcceptInputFile(path, reporter))
        return std::string("Info: Error! The ") + which + " input file cannot be read: " + path;
    // Every record, duplicates included, counts towards records and is checked against the first
    // record's length, even though only the first record of a name is kept.
    const bool read = ReadFastaRecords(path, [&](SequenceRecord&& record) {
        const std::string_view residues = record.sequence.Residues();
        if (++records == 1)
            alignment.length = residues.size();
        else if (residues.size() != alignment.length && !unequal)
            unequal =
                record.name.Text().empty() ? "record " + std::to_string(records) + " (no name)" : record.name.Text();
        // A record with no name gets the id ">" alone, so it can still match an unnamed record of
        // the other file.
        std::string id = ">" + record.name.Text();
        if (alignment.sequences.emplace(id, residues).second) alignment.ids.push_back(std::move(id));
        return true;
    });
    if (!read) return std::string("Info: Error! The ") + which + " input file cannot be read: " + path;
    // This check comes before the length check, so an empty first record gives this message even
    // when later records hold letters.
    if (records < 2 || alignment.length == 0)
        return std::string("Info: Error! Sequence number is less than 2, or the ") + which +
               " input file is not in FASTA format!";
    if (unequal)
        return std::string("Info: Error! The ") + which + " input file is not an alignment: " + *unequal +
               " differs in length from the first sequence!";
    return {};
}

// The signature of every column over the shared records, in column order; counting as it goes keeps
// this linear in the alignment's size. Empty when cancelled.
std::vector<std::string> ColumnSignatures(const Alignment& alignment, const std::vector<std::string>& sharedIds,
                                          RunReporter& reporter) {
    // Pointers to the shared rows in sharedIds order, so position r of every signature names the
    // same record in both alignments.
    std::vector<const std::string*> rows;
    for (const std::string& id : sharedIds) rows.push_back(&alignment.sequences.at(id));
    // letters[r] is the running count of non-gap characters of row r up to the current column.
    std::vector<long long> letters(rows.size(), 0);
    std::vector<std::string> signatures;
    signatures.reserve(alignment.length);
    for (size_t c = 0; c < alignment.length; ++c) {
        // Checked once per column. The caller tests cancellation itself and does not use this
        // empty return.
        if (reporter.cancelled()) return {};
        std::string signature;
        // Rows "A-C" and "AG-" give the signatures "1-1-", "0-2-" and "2-0-" for columns 0, 1 and
        // 2.
        for (size_t r = 0; r < rows.size(); ++r) {
            if ((*rows[r])[c] == '-') {
                signature += "0-";
            } else {
                signature += std::to_string(++letters[r]);
                signature += '-';
            }
        }
        signatures.push_back(std::move(signature));
    }
    return signatures;
}

void AppendLines(std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) text.append(line).append("\r\n");
}

}  // namespace

// The cast to unsigned char keeps std::toupper defined for bytes above 127; a gap '-' comes back
// unchanged.
char Cmp2AlignResult::Letter(size_t row, size_t k) const {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(sharedSequences[row][conservedColumns[k]])));
}

Cmp2AlignResult CompareTwoAlignments(const std::string& path1, const std::string& path2, RunReporter& reporter) {
    Cmp2AlignResult result;
    // Sets the status, keeps the text in error and returns a copy of result as filled so far. A
    // failure after both reads therefore still carries bothRead and the results text.
    auto fail = [&](std::string error) {
        reporter.status(error);
        result.error = std::move(error);
        return result;
    };
    Alignment first;
    Alignment second;
    LogStep(reporter, "Reading the 1st Fasta file:");
    if (std::string error = ReadAlignment(path1, "1st", first, reporter); !error.empty()) return fail(error);
    LogStep(reporter, "Reading the 2nd Fasta file:");
    if (std::string error = ReadAlignment(path2, "2nd", second, reporter); !error.empty()) return fail(error);
    // Set before the shared-name step, so the window still hands the grid this result when the
    // files share no name.
    result.bothRead = true;

    LogStep(reporter, "Extracting the shared IDs between them:");
    // Walking the 2nd file's ids puts sharedIds in its order; the grid rows and the saved FASTA
    // follow that order.
    for (const std::string& id : second.ids)
        if (first.sequences.contains(id)) result.sharedIds.push_back(id);
    result.resultsText = "==>There are " + std::to_string(result.sharedIds.size()) + " IDs shared:\r\n";
    AppendLines(result.resultsText, result.sharedIds);
    // Without a shared record every column has the same empty signature: nothing can be compared.
    if (result.sharedIds.empty()) return fail("Info: Error! The 2 alignments share no sequence ID!");

    LogStep(reporter, "Counting column-matrix for each file:");
    const std::vector<std::string> signatures1 = ColumnSignatures(first, result.sharedIds, reporter);
    const std::vector<std::string> signatures2 = ColumnSignatures(second, result.sharedIds, reporter);
    // A cancelled run returns with ok false and an empty error, and sets no status.
    if (reporter.cancelled()) return result;
    for (const auto* signatures : {&signatures1, &signatures2}) {
        AppendLines(result.resultsText, *signatures);
        result.resultsText += "\r\n";
    }

    LogStep(reporter, "Identifying same columns between them:");
    // Only an all-gap column can repeat a signature; its first column stands for it.
    std::unordered_map<std::string_view, size_t> columnOf1;
    // emplace keeps the first column of a repeated signature. The keys view signatures1's strings,
    // which stay alive and unchanged until the function returns.
    for (size_t c = 0; c < signatures1.size(); ++c) columnOf1.emplace(signatures1[c], c);
    std::unordered_set<std::string_view> taken;
    for (const std::string& signature : signatures2) {
        const auto match = columnOf1.find(signature);
        // taken lets each signature of the 2nd alignment count once, so a run of all-gap columns
        // adds a single conserved column. Entries follow the 2nd alignment's column order, and
        // each holds the matching column of the 1st.
        if (match == columnOf1.end() || !taken.insert(signature).second) continue;
        result.conservedColumns.push_back(match->second);
        result.resultsText.append(signature).append("\r\n");
    }
    result.columns1 = signatures1.size();
    result.columns2 = signatures2.size();
    const size_t same = result.conservedColumns.size();
    result.resultsText += "Raw 1 columns: " + std::to_string(result.columns1) +
                          "\r\nRaw 2 columns: " + std::to_string(result.columns2) +
                          "\r\nSame columns: " + std::to_string(same) + "\r\n";
    // The sum cannot be zero, because both reads required a non-empty first record. For example,
    // 84 same columns out of 100 and 110 give 84 × 200 / 210 = 80.
    result.proportion =
        static_cast<float>(static_cast<double>(same) * 200.0 / static_cast<double>(result.columns1 + result.columns2));

    LogStep(reporter, "Displaying the overlapped regions between them");
    // The grid's letters come from the 1st alignment's copy of each shared record.
    for (const std::string& id : result.sharedIds) result.sharedSequences.push_back(first.sequences.at(id));
    for (size_t k = 0; k < same; ++k) {
        bool uniform = true;
        // Each row is compared with row 0 through Letter, so case is ignored. With a single shared
        // record the loop does not run and the column counts as uniform.
        for (size_t row = 1; row < result.sharedIds.size() && uniform; ++row)
            uniform = result.Letter(row, k) == result.Letter(0, k);
        result.uniform.push_back(uniform);
    }
    result.ok = true;
    reporter.status("Info: Identification completed!");
    LogStep(reporter, "Done!");
    return result;
}

std::string ConservedColumnsFasta(const Cmp2AlignResult& result) {
    std::string text;
    std::string letters;
    for (size_t row = 0; row < result.sharedSequences.size(); ++row) {
        letters.clear();
        for (size_t k = 0; k < result.conservedColumns.size(); ++k) letters += result.Letter(row, k);
        // substr(1) drops the '>' that each id carries.
        AppendFastaRecord(text, std::string_view(result.sharedIds[row]).substr(1), letters);
    }
    return text;
}

std::uint32_t ResidueCellColor(char letter) {
    // A gap '-' or any letter other than A, T, G or C takes the default cell colour; grid letters
    // arrive here already upper-cased through Letter.
    switch (letter) {
        case 'A':
            return 0x00FF00;
        case 'T':
            return 0x0000FF;
        case 'G':
            return 0xFF0090;
        case 'C':
            return 0xFF0000;
        default:
            return 0xFFFFFF;
    }
}

std::optional<AlignmentSize> AlignmentSizeOf(const std::string& path, const CancelToken* cancel) {
    AlignmentSize size;
    const bool read = ReadFastaRecords(
        path,
        [&](SequenceRecord&& record) {
            // Only the first record's length is taken; later records are only counted.
            if (++size.records == 1) size.length = static_cast<long long>(record.sequence.Residues().size());
            // Returning false once the token is cancelled asks the reader to stop; with a null
            // cancel the callback never stops it.
            return !(cancel && cancel->cancelled());
        },
        cancel);
    if (!read) return std::nullopt;
    return size;
}

/*
 * Computes what the sequence editor shows and saves. Selection tools wrap a cleaned Sequence into
 * CR LF FASTA-style result texts, and the ORF text is capped at a byte limit. Group comparison
 * splits SequenceSet's tab-separated output into rows and joins them back for saving. Column
 * ranges are parsed from a typed list and written one WholeOrNothing file per range through
 * RunReporter. Colour lookups and GC bars are read straight from letters and records.
 */
#include "model/editortext/EditorAnalyses.h"

#include <algorithm>
#include <limits>

#include "model/basics/CancelToken.h"
#include "model/basics/NumberText.h"
#include "model/files/FileHelpers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/RunReporter.h"
#include "model/sequences/OrfFrames.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetStatistics.h"

namespace {
// Unlike a split that drops blanks, empty parts are kept: "a,,b," -> "a", "", "b", "", and "" ->
// one empty part, so ends[0] always exists below.
std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
// The result boxes show records as the record writer lays them out, each followed by an empty line.
void AppendSpacedRecord(std::string& text, std::string_view name, std::string_view residues) {
    // The extra CR LF after the record gives the empty line between records.
    AppendFastaRecord(text, name, residues);
    text += "\r\n";
}
}  // namespace

std::string TranslationOfSelection(std::string selection, GeneticCodeSelector code) {
    const Sequence dna(std::move(selection));
    std::string text;
    AppendSpacedRecord(text, "DNA", dna.Residues());
    // The last record gets no empty line after it.
    AppendFastaRecord(text, "AA", dna.Translate(code));
    return text;
}

std::string ComplementsOfSelection(std::string selection) {
    const Sequence dna(std::move(selection));
    std::string text;
    AppendSpacedRecord(text, "raw_DNA", dna.Residues());
    AppendSpacedRecord(text, "cmp_DNA", dna.Complement());
    AppendSpacedRecord(text, "r_cmp_DNA", dna.ReverseComplement());
    return text;
}

SelectionOrfs OrfsOfSelection(std::string selection, std::size_t limit) {
    const Sequence dna(std::move(selection));
    SelectionOrfs orfs;
    AppendSpacedRecord(orfs.text, "raw_DNA", dna.Residues());
    // The + 2 counts the closing CR LF appended at the end, so fullSize matches the full text's
    // length.
    orfs.fullSize = orfs.text.size() + 2;
    constexpr std::string_view end = "\r\n";
    bool full = false;  // a record was left out: the later ones are counted only
    // The records come in pieces of whole records; a piece that does not fit is cut before the first
    // record that does not.
    const auto keep = [&](std::string& piece) {
        // Every piece is counted, even after the text is full, so fullSize stays the size of the
        // complete text.
        orfs.fullSize += piece.size();
        if (!full) {
            // Room left under the limit after reserving the closing CR LF; 0 when the text already
            // reaches it, e.g. limit 100 and text 60 bytes -> room 38.
            const std::size_t room = limit - std::min(limit, orfs.text.size() + end.size());
            std::size_t kept = piece.size();
            if (kept > room) {
                full = true;
                // rfind finds the last record start at or before room, so every record before it
                // fits whole; e.g. with the second record starting at byte 6 and room 8, 6 bytes
                // are kept. With no '>' in reach nothing is kept.
                const std::size_t nextRecord = room < piece.size() ? piece.rfind('>', room) : piece.size();
                kept = nextRecord == std::string::npos ? 0 : nextRecord;
            }
            orfs.text.append(piece, 0, kept);
        }
        // The buffer handed in is emptied, so on the next call it holds only records that came
        // after.
        piece.clear();
    };
    std::string rest;
    WriteFoundOrfs(dna.Residues(), "raw_DNA_ORF", 0, 0, true, rest, keep);
    // Whatever the writer leaves in rest when it returns goes through the same cut.
    keep(rest);
    orfs.text += end;
    return orfs;
}

std::vector<std::string> IdLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string& line : SplitText(text, '\n')) {
        // A CR is dropped only right before the LF, or at the end of the last line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<GroupDifferenceRow> GroupDifferenceRows(const SequenceSet& set, std::span<const std::string> group1,
                                                    std::span<const std::string> group2) {
    std::vector<GroupDifferenceRow> rows;
    for (const std::string& line : IdLines(GroupDifferences(set, group1, group2))) {
        std::vector<std::string> fields = SplitText(line, '\t');
        // Missing fields become "" and extra ones are dropped, so a short line still gives a full
        // row.
        fields.resize(5);
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

std::string ComparisonTableText(std::span<const GroupDifferenceRow> rows) {
    std::string text;
    for (const GroupDifferenceRow& row : rows)
        text += row.position + '\t' + row.group1 + '\t' + row.group2 + '\t' + row.codon1 + '\t' + row.codon2 + "\r\n";
    return text;
}

std::uint32_t ComparisonColumnColour(char letter) {
    switch (letter) {
        case 'T': case 't': return 0x0000FF;
        case 'C': case 'c': return 0xFFFF00;
        case 'G': case 'g': return 0xFF8080;
        case 'A': case 'a': return 0x00FF00;
        default: return 0xC0C0C0;
    }
}

std::optional<std::uint32_t> BaseColour(char letter) {
    switch (letter) {
        case 'T': case 't': return 0xFF0090;
        case 'C': case 'c': return 0xFF0000;
        case 'G': case 'g': return 0x0000FF;
        case 'A': case 'a': return 0x008000;
        default: return std::nullopt;
    }
}

std::string TooShortReport(const std::string& ids, const std::string& timestamp) {
    // No IDs gives the fixed sentence in place of the list.
    return "RunTime BadID\r\n" + timestamp + ": " +
           (ids.empty() ? std::string("There is no too short sequence!") : ids) + "\r\n";
}

std::string TooShortIds(const SequenceSet& set, bool aligned, const CancelToken* cancel) {
    // Only the gap-outlier search takes the cancel token.
    return aligned ? FindGapOutliers(set, cancel) : FindShortOutliers(set);
}

std::vector<ColumnRange> ParseColumnRanges(std::string_view list) {
    std::vector<ColumnRange> ranges;
    for (std::string& element : SplitText(list, ',')) {
        // e.g. "1-5,,7" gives two ranges; a blank element is not empty and is kept.
        if (element.empty()) continue;
        const std::vector<std::string> ends = SplitText(element, '-');
        // Length 1 unless the element has exactly two ends, so "65" is one column and "1-2-3" is
        // column 1 alone.
        ColumnRange range{element, LeadingInteger(ends[0]), 1};
        if (ends.size() == 2) {
            // Typed ends may be as large as 64 bits hold: a length past that reaches every column.
            const long long end = LeadingInteger(ends[1]);
            // e.g. "5-50": 50 - 5 = 45, + 1 -> 46; "10-3" gives -6. When either step overflows,
            // the length saturates to the minimum or maximum of long long, depending on the ends'
            // order.
            if (__builtin_sub_overflow(end, range.start, &range.length) ||
                __builtin_add_overflow(range.length, 1, &range.length))
                range.length =
                    end < range.start ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        }
        ranges.push_back(std::move(range));
    }
    return ranges;
}

std::string ExtractionFileName(std::string_view rangeText) {
    std::string name = "Extract-" + std::string(rangeText) + ".fasta";
    // Only '/' is replaced; other characters in the typed range stay in the name.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

int ExtractColumnRanges(const SequenceSet& set, std::span<const ColumnRange> ranges, const std::string& outputFolder,
                        RunReporter& reporter) {
    int written = 0;
    for (const ColumnRange& range : ranges) {
        // Cancellation is checked before each range and each record; a file cut short by it is
        // discarded below, so it never appears partly written.
        if (reporter.cancelled()) break;
        const std::string path = outputFolder + ExtractionFileName(range.text);
        TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
        for (const SequenceRecord& record : set.Records()) {
            if (reporter.cancelled()) break;
            WriteFastaRecord(out, record.name.Text(), record.sequence.Mid(range.start, range.length));
        }
        if (reporter.cancelled()) {
            out.Discard();
            break;
        }
        // A file that cannot be closed is reported, is not counted and does not stop the later
        // ranges.
        if (out.Close()) {
            ++written;
            reporter.log("[" + TimestampText() + "]: (" + range.text + ") Extracted and Saved to\r\n    " + path +
                         "\r\n");
            reporter.status("Info: Extraction for " + range.text + " Done.");
        } else {
            // The extractions go to the work folder.
            reporter.outputFailed(path, path, InWorkFolder(out.Error()));
            reporter.status("Error: cannot write " + path + ": " + out.Error());
        }
    }
    return written;
}

std::vector<GcBar> GcContentBars(const SequenceSet& set, const CancelToken* cancel) {
    std::vector<GcBar> bars;
    bars.reserve(set.Records().size());
    for (const SequenceRecord& record : set.Records()) {
        // On cancel, the bars for the records done so far are returned.
        if (cancel && cancel->cancelled()) break;
        // GcContent is scaled by 100 to give the percent.
        bars.push_back({record.name.Part(1), record.sequence.GcContent() * 100.0f});
    }
    return bars;
}

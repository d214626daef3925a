/*
 * Turns the PrimerDesign input into Primer3 templates and Primer3's answers into list rows. Text
 * without '>' becomes one template named bareName. Text with '>' is written to a scratch file and
 * read back as FASTA records; gaps are removed in both cases. Primer3InputRecord wraps a template
 * and the settings text into one input record ending in an "=" line. ReadPrimer3Values splits
 * Primer3's TAG=VALUE output into a map, and PrimerPairRows takes numbered pairs from it.
 * PrimerListText writes the rows out as tab-separated lines.
 */
#include "analysis/primer/PrimerRecords.h"

#include <algorithm>
#include <filesystem>

#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

// Only '-' counts as a gap here.
std::string WithoutGaps(std::string residues) {
    residues.erase(std::remove(residues.begin(), residues.end(), '-'), residues.end());
    return residues;
}

// A tag missing from the output gives an empty cell rather than an error.
std::string Value(const Primer3Values& values, const std::string& tag) {
    const auto found = values.find(tag);
    return found == values.end() ? std::string() : found->second;
}

// Primer3 writes a primer's place as start,length; the list shows (start)length.
std::string PositionCell(std::string value) {
    std::replace(value.begin(), value.end(), ',', ')');
    return "(" + value;
}

}  // namespace

const std::array<PrimerListColumn, kPrimerListColumns> kPrimerListColumnsSpec{{
    {"Number", 50},
    {"5' Primer", 150},
    {"3' Primer", 150},
    {"5' Length", 85},
    {"3' Length", 85},
    {"5' TM", 65},
    {"3' TM", 65},
    {"5' GC", 65},
    {"3' GC", 65},
    {"Product Size", 120},
}};

std::optional<std::vector<PrimerTemplate>> ReadPrimerTemplates(const std::string& inputText,
                                                               const std::string& bareName,
                                                               const std::string& scratchFolder) {
    std::vector<PrimerTemplate> templates;
    // Without any '>', the whole text is one unnamed template, cleaned by CleanResidueText.
    if (inputText.find('>') == std::string::npos) {
        std::string residues = inputText;
        CleanResidueText(residues);
        templates.push_back({bareName, WithoutGaps(std::move(residues))});
        return templates;
    }
    // Through a file, so the box reads exactly as a FASTA file of the same text would.
    const std::string scratch = scratchFolder + "/_2Primer.fas";
    TextFileWriter out(scratch, TextFileWriter::Target::InPlace);  // read back at once, then removed
    out.Write(inputText);
    if (!out.Close()) return std::nullopt;
    const bool read = ReadFastaRecords(scratch, [&](SequenceRecord&& record) {
        // Names come from the FASTA headers in file order. An empty result is a valid outcome,
        // unlike std::nullopt.
        templates.push_back({record.name.Text(), WithoutGaps(record.sequence.TakeResidues())});
        return true;
    });
    std::error_code ignored;
    // Removed whether or not the read succeeded.
    std::filesystem::remove(scratch, ignored);
    if (!read) return std::nullopt;
    return templates;
}

std::string Primer3InputRecord(const PrimerTemplate& primerTemplate, std::string_view settingsText) {
    std::string record = "SEQUENCE_ID=" + primerTemplate.name + "\r\n";
    record += "SEQUENCE_TEMPLATE=" + primerTemplate.residues;
    // A line break is added only when the settings text lacks a leading one, so the template line
    // is closed without a doubled break.
    if (!settingsText.starts_with("\r\n") && !settingsText.starts_with('\n')) record += "\r\n";
    record += settingsText;
    // Primer3 refuses a last record without its "=" line; hand edits may have dropped it.
    std::string_view rest = record;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ')) rest.remove_suffix(1);
    const size_t lineStart = rest.find_last_of('\n');
    const std::string_view lastLine = lineStart == std::string_view::npos ? rest : rest.substr(lineStart + 1);
    if (lastLine != "=") {
        // A line break is added first when the record does not end in one, so "=" stands on its
        // own line.
        if (!record.ends_with('\n')) record += "\r\n";
        record += "=\r\n";
    }
    return record;
}

Primer3Values ReadPrimer3Values(std::string_view output) {
    Primer3Values values;
    while (!output.empty()) {
        const size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        // Lines without '=' are skipped, and so are lines that start with '='. The latter includes
        // the "=" line that closes a record.
        if (equals == std::string_view::npos || equals == 0) continue;
        std::string_view value = line.substr(equals + 1);
        // The value stops at any second '='. For example, "PRIMER_LEFT_0_TM=59.8\r" gives tag
        // PRIMER_LEFT_0_TM and value 59.8.
        value = value.substr(0, value.find('='));
        values.emplace(std::string(line.substr(0, equals)), std::string(value));
    }
    return values;
}

PrimerListRow PrimerGroupRow(const std::string& name) {
    PrimerListRow row;
    row[0] = "===>" + name;
    return row;
}

std::vector<PrimerListRow> PrimerPairRows(const Primer3Values& values) {
    std::vector<PrimerListRow> rows;
    // Pairs are read from 0 upward and stop at the first n without a PRIMER_LEFT_n_SEQUENCE, so a
    // gap in the numbering ends the list.
    for (int n = 0;; ++n) {
        const std::string left = "PRIMER_LEFT_" + std::to_string(n);
        const std::string right = "PRIMER_RIGHT_" + std::to_string(n);
        if (!values.contains(left + "_SEQUENCE")) break;
        // The cells follow the order of kPrimerListColumnsSpec: number, both sequences, both
        // positions, both TMs, both GC percentages, and product size.
        rows.push_back({std::to_string(n), Value(values, left + "_SEQUENCE"), Value(values, right + "_SEQUENCE"),
                        PositionCell(Value(values, left)), PositionCell(Value(values, right)),
                        Value(values, left + "_TM"), Value(values, right + "_TM"),
                        Value(values, left + "_GC_PERCENT"), Value(values, right + "_GC_PERCENT"),
                        Value(values, "PRIMER_PAIR_" + std::to_string(n) + "_PRODUCT_SIZE")});
    }
    return rows;
}

// Cells are separated by tabs and every row ends in \r\n. Empty cells still get their tab, so each
// line has exactly kPrimerListColumns fields.
std::string PrimerListText(const std::vector<PrimerListRow>& rows) {
    std::string text;
    for (const PrimerListRow& row : rows) {
        for (int column = 0; column < kPrimerListColumns; ++column) {
            text += row[static_cast<size_t>(column)];
            text += column + 1 < kPrimerListColumns ? "\t" : "\r\n";
        }
    }
    return text;
}

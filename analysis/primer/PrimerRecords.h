#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records exchanged with Primer3: the templates read from the input box, the input record
// handed to primer3_core for each, its TAG=VALUE output, and the result list's rows.

struct PrimerTemplate {
    std::string name;
    std::string residues;  // cleaned, without '-'

    bool operator==(const PrimerTemplate&) const = default;
};

// The input box's text as templates. A text holding '>' anywhere is FASTA: each record is a
// template named by its whole header, read by the program's FASTA reading rule from a scratch file
// written in scratchFolder (nothing when that file cannot be written). Any other text is one bare
// template named bareName. Residues lose CR, LF, blanks and '-'; their case stays.
[[nodiscard]] std::optional<std::vector<PrimerTemplate>> ReadPrimerTemplates(const std::string& inputText,
                                                                             const std::string& bareName,
                                                                             const std::string& scratchFolder);

// One template's input record: SEQUENCE_ID and SEQUENCE_TEMPLATE, then the settings text. The
// settings text normally begins with an empty line, which ends the sequence line; one that does not
// still gets its own line, and a record always ends with the "=" line Primer3 needs.
std::string Primer3InputRecord(const PrimerTemplate& primerTemplate, std::string_view settingsText);

// Primer3's output as tags and values: lines split at their first two '='; a repeated tag keeps its
// first value; lines without '=' and the "=" record end add nothing.
using Primer3Values = std::map<std::string, std::string, std::less<>>;
Primer3Values ReadPrimer3Values(std::string_view output);

// One row of the result list: "Number", "5' Primer", "3' Primer", "5' Length", "3' Length",
// "5' TM", "3' TM", "5' GC", "3' GC", "Product Size".
inline constexpr int kPrimerListColumns = 10;
using PrimerListRow = std::array<std::string, kPrimerListColumns>;

// The column captions and widths of the result list.
struct PrimerListColumn {
    const char* caption;
    int width;
};
extern const std::array<PrimerListColumn, kPrimerListColumns> kPrimerListColumnsSpec;

// The group row that opens a template's rows: "===>" + name, other cells empty.
PrimerListRow PrimerGroupRow(const std::string& name);

// One row per primer pair n = 0, 1, ... while PRIMER_LEFT_n_SEQUENCE is present: n, both
// sequences, both positions shown as "(start)length", both TMs and GC percents and
// PRIMER_PAIR_n_PRODUCT_SIZE. An absent tag leaves its cell empty ("(" for a position).
std::vector<PrimerListRow> PrimerPairRows(const Primer3Values& values);

// The saved list: per row, cells 0 to 8 each followed by TAB, cell 9 followed by CR LF.
std::string PrimerListText(const std::vector<PrimerListRow>& rows);

/*
 * Turns a tab-separated feature table into gene models for drawing. GeneTableRowFromLine splits
 * each line into four raw text cells, whether the lines come from a file read by ReadGeneTableFile
 * or from rows typed elsewhere. GroupGeneRows then sorts each row by FeatureKindOf, checks and
 * parses its positions, and gathers the rows per GeneID into GeneModels, with a problem line for
 * each rejected row. A gene's span comes from its gene or mRNA row, or else from the lowest and
 * highest positions of its exons.
 */
#include "analysis/genedrawer/GeneTable.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <unordered_map>

#include "model/files/FileHelpers.h"
#include "model/basics/NumberText.h"

namespace {
// Far beyond any genome, yet small enough that lengths and pixel offsets computed from positions
// cannot overflow.
constexpr long long kLargestPosition = 1'000'000'000'000'000;

// Each char goes to tolower through unsigned char, so bytes above 127 are never passed in as
// negative values.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // Both ends are cut by the same rule: for "  12 " first is 2 and the last kept index is 3,
    // giving substr(2, 2) = "12".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A position cell must start with a number: an empty or wordy cell would silently become 0 and
// stretch the drawing to the left edge.
bool HasLeadingNumber(const std::string& cell) {
    std::string text = Trimmed(cell);
    // Only one sign is skipped, so "-5" and "+5" count as numbers but "--5" and "+ 5" do not.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.erase(0, 1);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

bool IsBlank(const GeneTableRow& row) {
    return Trimmed(row.geneId).empty() && Trimmed(row.type).empty() && Trimmed(row.start).empty() &&
           Trimmed(row.end).empty();
}
}  // namespace

GeneFeatureKind FeatureKindOf(const std::string& type) {
    const std::string kind = Lower(type);
    // The comparison is on the lowercased text, so "mRNA", "MRNA" and "Gene" all match.
    if (kind == "gene" || kind == "mrna") return GeneFeatureKind::Gene;
    if (kind == "exon" || kind == "cds") return GeneFeatureKind::Exon;
    return GeneFeatureKind::Other;
}

GeneTableRow GeneTableRowFromLine(std::string_view line) {
    // Pointers to the row's four members let the loop fill them by index, and the loop stops after
    // the fourth.
    std::string* cells[4];
    GeneTableRow row;
    cells[0] = &row.geneId;
    cells[1] = &row.type;
    cells[2] = &row.start;
    cells[3] = &row.end;
    size_t field = 0;
    size_t begin = 0;
    while (field < 4) {
        const size_t tab = line.find('\t', begin);
        *cells[field++] = std::string(line.substr(begin, tab == std::string_view::npos ? line.npos : tab - begin));
        if (tab == std::string_view::npos) break;
        begin = tab + 1;
    }
    return row;
}

Outcome ReadGeneTableFile(const std::string& path, std::vector<GeneTableRow>& rows, const ReadLimit& limit) {
    const FileText file = ReadTextFile(path, nullptr, limit);
    // The caller's rows are assigned only after the whole text has been split, so any failure
    // leaves them as they were.
    if (!file.ok()) return Outcome::Failed(file.failure);
    try {
        std::vector<GeneTableRow> read;
        // Every line of the text ends in CR LF.
        const std::string_view text = file.text;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            // An empty line still yields a row: "a\r\n\r\nb\r\n" gives the rows "a", "" and "b".
            read.push_back(GeneTableRowFromLine(text.substr(start, end - start)));
            start = end + 2;
        }
        rows = std::move(read);
    } catch (const std::bad_alloc&) {
        return Outcome::Failed("not enough memory to hold it");
    }
    return Outcome::Done();
}

GeneModels GroupGeneRows(const std::vector<GeneTableRow>& rows) {
    GeneModels result;
    std::unordered_map<std::string, size_t> indexOfGene;  // a table of many genes stays linear
    auto groupOf = [&](const std::string& id) -> GeneModel& {
        // emplace inserts only for a new id and records the index the new gene will take; a known
        // id returns its stored index, so genes keep the order of their first accepted row.
        const auto [place, added] = indexOfGene.emplace(id, result.genes.size());
        if (added) {
            GeneModel gene;
            gene.geneId = id;
            result.genes.push_back(std::move(gene));
        }
        return result.genes[place->second];
    };

    for (size_t i = 0; i < rows.size(); ++i) {
        const GeneTableRow& row = rows[i];
        // Blank rows and rows of other types are dropped before the position checks, so they never
        // add a problem.
        if (IsBlank(row)) continue;
        const GeneFeatureKind kind = FeatureKindOf(row.type);
        if (kind == GeneFeatureKind::Other) continue;
        if (!HasLeadingNumber(row.start) || !HasLeadingNumber(row.end)) {
            // Rows are numbered from 1 in the message, so index 0 is reported as "row 1".
            result.problems.push_back("row " + std::to_string(i + 1) + " (" + row.geneId + ", " + row.type +
                                      ") has no Start or End position");
            continue;
        }
        bool startOutside = false;
        bool endOutside = false;
        // A row is dropped whenever either out-of-range flag is set, whatever value came back.
        const long long start =
            LeadingIntegerWithin(Trimmed(row.start), -kLargestPosition, kLargestPosition, &startOutside);
        const long long end = LeadingIntegerWithin(Trimmed(row.end), -kLargestPosition, kLargestPosition, &endOutside);
        if (startOutside || endOutside) {
            result.problems.push_back("row " + std::to_string(i + 1) + " (" + row.geneId + ", " + row.type +
                                      ") has a Start or End beyond " + std::to_string(kLargestPosition) +
                                      " and is left out");
            continue;
        }
        // A gene is created only here, so a GeneID whose rows were all rejected gets no model.
        GeneModel& gene = groupOf(row.geneId);
        if (kind == GeneFeatureKind::Gene) {
            gene.hasGeneRow = true;
            // A later gene or mRNA row of the same id overwrites this one; the length counts both
            // ends, so start 100 and end 250 give 151.
            gene.geneStart = start;
            gene.geneLength = end - start + 1;
        } else {
            gene.exonStarts.push_back(start);
            gene.exonEnds.push_back(end);
        }
    }

    for (GeneModel& gene : result.genes) {
        if (gene.hasGeneRow || gene.exonStarts.empty()) continue;
        // Starts and ends are both searched, so an exon written with End before Start still widens
        // the span: exons (10,50) and (80,60) give start 10 and length 71.
        const long long low = std::min(*std::min_element(gene.exonStarts.begin(), gene.exonStarts.end()),
                                       *std::min_element(gene.exonEnds.begin(), gene.exonEnds.end()));
        const long long high = std::max(*std::max_element(gene.exonStarts.begin(), gene.exonStarts.end()),
                                        *std::max_element(gene.exonEnds.begin(), gene.exonEnds.end()));
        gene.geneStart = low;
        gene.geneLength = high - low + 1;
    }
    return result;
}

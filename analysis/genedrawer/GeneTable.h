#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/basics/Outcome.h"
#include "model/files/FileHelpers.h"

// One row of the feature table as typed or loaded: the cells' texts, untouched.
struct GeneTableRow {
    std::string geneId;
    std::string type;  // "gene"/"mRNA" give the gene's span, "exon"/"CDS" an exon (any case)
    std::string start;
    std::string end;
};

enum class GeneFeatureKind { Gene, Exon, Other };
GeneFeatureKind FeatureKindOf(const std::string& type);

// A table file line: TAB-separated GeneID, type, Start, End; missing fields stay empty and fields
// past the fourth are dropped.
GeneTableRow GeneTableRowFromLine(std::string_view line);

// Every line of a table file (LF or CR LF, no header) as one row, an empty line giving an empty
// row. Fails, with rows untouched, when the file cannot be read within limit (why: as ReadTextFile
// says).
Outcome ReadGeneTableFile(const std::string& path, std::vector<GeneTableRow>& rows, const ReadLimit& limit = {});

// One gene line to draw: the rows of one GeneID, in table order.
struct GeneModel {
    std::string geneId;
    // From its gene or mRNA row (the last one wins); without such a row the span runs from the
    // lowest exon position to the highest, so the exons still fill the line.
    bool hasGeneRow = false;
    long long geneStart = 0;
    long long geneLength = 0;
    std::vector<long long> exonStarts;  // in table order: introns join neighbours in this order
    std::vector<long long> exonEnds;
};

struct GeneModels {
    std::vector<GeneModel> genes;       // in the order of each GeneID's first row
    std::vector<std::string> problems;  // rows or genes left out, for the status bar
};

// Gathers the rows per GeneID. Blank rows and rows of other types are skipped silently; a gene,
// mRNA, exon or CDS row whose Start or End is not a number, or lies beyond ±10^15, is reported and
// skipped.
GeneModels GroupGeneRows(const std::vector<GeneTableRow>& rows);

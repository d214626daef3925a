#pragma once
#include <optional>
#include <string>
#include <vector>

#include "analysis/genedrawer/GeneTable.h"

class RunReporter;
class SequenceSet;

// Drawing from sequences: a FASTA text holds the whole gene in the record "whole_gene_seq" and exon
// records named like "exon_1_group2 Yes". The number after "_group" gathers exons into one line of
// the drawing; "Yes" says the exon comes from the gene's own sample (placed by text search),
// anything else another sample (placed by a MAFFT pair alignment).

inline constexpr const char* kWholeGeneName = "whole_gene_seq";
inline constexpr const char* kSequenceInputFile = "_2draw_seq.fas";  // the text as loaded

struct ExonName {
    std::string group;  // the number's text: "01" and "1" are different groups
    bool sameSample = false;
};
// The whole name must be: non-blank text ending in "_group" and a number (any case), blanks, and a
// rest; the rest "Yes" (exactly) means the same sample. Nothing for any other name.
std::optional<ExonName> ParseExonName(const std::string& name);

struct ExonRecord {
    std::string name;
    std::string residues;
    bool sameSample = false;
};
struct ExonGroup {
    std::string group;
    std::vector<ExonRecord> exons;  // in text order
};
struct ExonGroups {
    bool hasGene = false;            // the first "whole_gene_seq" record counts
    std::string gene;
    std::vector<ExonGroup> groups;   // in order of each group's first exon
};
// Every exon record keeps its own residues, also when two records share a name.
ExonGroups GatherExonGroups(const SequenceSet& set);

struct SequenceDrawingOptions {
    std::string fastaText;   // the text box's text
    std::string workFolder;  // a copy of the work folder, taken when the run starts
};

// Places every exon and returns one gene line per group (gene start 1, the gene's length, the
// placed exons in text order), or the reasons nothing can be drawn. Each exon's outcome is reported
// as a status "Info: " + message ("Info: " alone after a placement); exons that could not be placed
// are left out of their line and named in the problems, gathered by reason. The work files live in
// a private folder of the work folder for the run only.
GeneModels PlaceExonGroups(const SequenceDrawingOptions& options, RunReporter& reporter);

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "analysis/genedrawer/GeneTable.h"

// Pixel geometry of gene lines on a drawing board. Each gene takes a band of h + 10 pixels, the
// first starting 10 pixels below the top; positions are scaled so the gene spans the board's width
// less 5 pixels on either side.

inline constexpr int kDefaultBoxHeight = 30;

struct PixelBox {  // a filled exon box, corners included
    int left, top, right, bottom;
    bool operator==(const PixelBox&) const = default;
};
struct PixelLine {  // a horizontal intron line at the band's middle
    int fromX, toX, y;
    bool operator==(const PixelLine&) const = default;
};

struct GeneLayout {
    int top = 0, bottom = 0, middle = 0;
    std::vector<PixelBox> exons;     // in table order
    std::vector<PixelLine> introns;  // from each exon's end to the next exon's start, in table order
};

// The exon box height typed in the Height box: its leading number, or the default when the text
// gives no positive number (a box of 0 or fewer pixels would draw nothing).
int BoxHeightFromText(const std::string& text);

// The x pixel of gene position p: 5 + (p - gene start + 1) / scale with scale = length / (W - 10)
// held in single precision, fractions dropped.
int GenePositionToX(long long position, long long geneStart, float scale);

// Layout of the k-th gene (k from 1) with box height h. Nothing when the gene cannot be scaled: a
// length below 1 or a board of 10 pixels or less.
std::optional<GeneLayout> LayoutGene(const GeneModel& gene, int boardWidth, int k, int h);

// Everything one drawing of the table puts on a board: gene k in band k, whether or not a gene
// before it could be drawn, and what was left out.
struct GeneDrawing {
    std::vector<GeneLayout> genes;
    std::vector<std::string> problems;  // from GroupGeneRows, then genes that cannot be scaled
};
GeneDrawing LayoutGeneTable(const std::vector<GeneTableRow>& rows, int boardWidth, int h);
// The same for genes already gathered (their problems come first).
GeneDrawing LayoutGeneModels(GeneModels models, int boardWidth, int h);

// The status a drawing on a board boardHeight pixels high ends with, counting its lines ("gene" or
// "group") and exons: "Info: Drew 3 groups, 9 exons."; when lines lie below the board, the counts
// drawn of all and "the board holds 4 groups at height 30"; with problems, "Error: ", the problems
// joined by "; ", then the counts (none when nothing could be drawn).
std::string DrawingStatus(const GeneDrawing& drawing, int boardHeight, int h, const std::string& line);

/*
 * Turns gene models into pixel boxes and intron lines for the drawing board. LayoutGene puts one
 * gene's exons into the k-th band, and LayoutGeneModels does this for every gene while gathering
 * the problems. DrawingStatus then counts what actually fits on the board to build the status
 * text. Every x position passes through GenePositionToX, which clamps it before converting to int.
 */
#include "analysis/genedrawer/GeneLayout.h"

#include <algorithm>
#include <cmath>

#include "model/basics/NumberText.h"

namespace {
// Positions far off the board are held to a range QPainter and int arithmetic handle safely.
constexpr double kPixelLimit = 1'000'000.0;
}  // namespace

int BoxHeightFromText(const std::string& text) {
    const long long value = LeadingInteger(text);
    // Examples: "0" and "-5" give 30, "40" gives 40, and "99999" is capped at 10000.
    if (value < 1) return kDefaultBoxHeight;
    return static_cast<int>(std::min<long long>(value, 10'000));
}

int GenePositionToX(long long position, long long geneStart, float scale) {
    // Example: gene start 1, length 1000 on a 597-pixel board gives scale 1000/587, about 1.7036.
    // Position 501 gives 501/1.7036, about 294.09, plus 5 is 299.09, kept as 299; position 1 gives
    // 5.
    const double offset = static_cast<double>(position - geneStart + 1) / static_cast<double>(scale);
    // Clamping before the cast keeps huge positions from overflowing int.
    return static_cast<int>(std::trunc(std::clamp(5.0 + offset, -kPixelLimit, kPixelLimit)));
}

std::optional<GeneLayout> LayoutGene(const GeneModel& gene, int boardWidth, int k, int h) {
    // These guards keep the scale from dividing by zero and keep bands and boxes at least one
    // pixel high.
    if (gene.geneLength < 1 || boardWidth <= 10 || k < 1 || h < 1) return std::nullopt;
    const float scale = static_cast<float>(gene.geneLength) / static_cast<float>(boardWidth - 10);

    GeneLayout layout;
    // Each band is h + 10 pixels: with h 30, gene 1 spans 10 to 40 with middle 25, and gene 2
    // spans 50 to 80 with middle 65.
    layout.top = 10 * k + (k - 1) * h;
    layout.bottom = k * (h + 10);
    // Integer division: with h 25, the middle sits 12 pixels below the top.
    layout.middle = layout.top + h / 2;
    std::vector<int> startX, endX;
    for (size_t i = 0; i < gene.exonStarts.size(); ++i) {
        startX.push_back(GenePositionToX(gene.exonStarts[i], gene.geneStart, scale));
        endX.push_back(GenePositionToX(gene.exonEnds[i], gene.geneStart, scale));
        layout.exons.push_back({startX[i], layout.top, endX[i], layout.bottom});
    }
    // n exons give n - 1 lines joining neighbours in table order, with no sorting, so exons out of
    // order or overlapping still get joined.
    for (size_t i = 0; i + 1 < startX.size(); ++i) layout.introns.push_back({endX[i], startX[i + 1], layout.middle});
    return layout;
}

GeneDrawing LayoutGeneTable(const std::vector<GeneTableRow>& rows, int boardWidth, int h) {
    return LayoutGeneModels(GroupGeneRows(rows), boardWidth, h);
}

GeneDrawing LayoutGeneModels(GeneModels models, int boardWidth, int h) {
    GeneDrawing drawing;
    drawing.problems = std::move(models.problems);
    for (size_t i = 0; i < models.genes.size(); ++i) {
        const GeneModel& gene = models.genes[i];
        // k comes from the gene's index, so a gene that cannot be drawn still leaves its band
        // empty and the genes after it do not move up.
        if (auto layout = LayoutGene(gene, boardWidth, static_cast<int>(i) + 1, h)) {
            drawing.genes.push_back(std::move(*layout));
        } else {
            drawing.problems.push_back("gene " + gene.geneId + " has no length (Start " +
                                       std::to_string(gene.geneStart) + ", length " + std::to_string(gene.geneLength) +
                                       ") and is not drawn");
        }
    }
    return drawing;
}

namespace {
std::string Counted(std::size_t count, const std::string& noun) {
    // Examples: "1 gene" and "3 genes".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string CountedOf(std::size_t shown, std::size_t total, const std::string& noun) {
    // Example: 2 shown of 5 gives "2 of 5 genes".
    if (shown == total) return Counted(shown, noun);
    return std::to_string(shown) + " of " + Counted(total, noun);
}
}  // namespace

std::string DrawingStatus(const GeneDrawing& drawing, int boardHeight, int h, const std::string& line) {
    std::size_t shownLines = 0;
    std::size_t shownExons = 0;
    std::size_t exons = 0;
    for (const GeneLayout& gene : drawing.genes) {
        exons += gene.exons.size();
        // A gene counts as shown only when its bottom is above boardHeight. On a 406-pixel board
        // with h 30, bottoms are k * 40, so gene 10 (bottom 400) is shown and gene 11 (bottom 440)
        // is not.
        if (gene.bottom >= boardHeight) continue;  // below the board: not in the picture
        ++shownLines;
        shownExons += gene.exons.size();
    }
    std::string text = drawing.problems.empty() ? "Info: Drew " : "Error: ";
    for (size_t i = 0; i < drawing.problems.size(); ++i) text += (i ? "; " : "") + drawing.problems[i];
    // When every gene failed, only the problems are reported, with no counts.
    if (drawing.genes.empty() && !drawing.problems.empty()) return text;  // nothing could be drawn
    if (!drawing.problems.empty()) text += "; drew ";
    text += CountedOf(shownLines, drawing.genes.size(), line) + ", " + CountedOf(shownExons, exons, "exon");
    // Example: 12 genes of 3 exons with h 30 give "Info: Drew 10 of 12 genes, 30 of 36 exons: the
    // board holds 10 genes at height 30."
    if (shownLines < drawing.genes.size())
        text += ": the board holds " + Counted(shownLines, line) + " at height " + std::to_string(h);
    return text + ".";
}

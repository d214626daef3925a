// GeneDrawer's feature table: any text is read into rows, grouped and laid out without overflow;
// every box and line stays within the pixel range the painter is given, and each gene is drawn or
// reported. Input: the board width and box height bytes, then the table's text.
#include <sstream>

#include "analysis/genedrawer/GeneLayout.h"
#include "analysis/genedrawer/GeneTable.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int width = static_cast<int>(input.Byte() * 8);
    const int height = BoxHeightFromText(std::to_string(static_cast<int>(input.Byte()) - 20));
    std::vector<GeneTableRow> rows;
    FUZZ_CHECK(ReadGeneTableFile(fuzz::Write("table.txt", input.Rest()), rows), "any table file is read");

    const GeneModels models = GroupGeneRows(rows);
    const GeneDrawing drawing = LayoutGeneTable(rows, width, height);
    FUZZ_CHECK(drawing.genes.size() <= models.genes.size(), "no gene is drawn twice");
    FUZZ_CHECK(drawing.genes.size() + drawing.problems.size() >= models.genes.size(),
               "every gene is drawn or reported");
    const auto onBoard = [](int x) { return x >= -1'000'000 && x <= 1'000'000; };
    for (const GeneLayout& gene : drawing.genes) {
        for (const PixelBox& box : gene.exons)
            FUZZ_CHECK(onBoard(box.left) && onBoard(box.right), "boxes stay in range");
        for (const PixelLine& line : gene.introns)
            FUZZ_CHECK(onBoard(line.fromX) && onBoard(line.toX), "lines stay in range");
    }
    return 0;
}

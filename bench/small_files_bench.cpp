// What every file of a batch pays, however small: reading a gene file and writing its output.
//
//   small_files_bench [benchmark flags]
//
// BM_LoadGeneFile: LoadFasta of a 3 kB file of 10 records (a typical gene alignment), per file.
// BM_ReadGeneFileRecords: the streamed reader on the same file.
// BM_WriteGeneOutput/0: a 3 kB output written whole-or-nothing (the default: temporary file, data
// synced, renamed); /1 written in place, for comparison.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/files/ScratchFolder.h"
#include "model/sequences/SequenceSet.h"
#include "model/files/TextFileWriter.h"

namespace {

std::string GeneFileText() {
    std::string text;
    for (int r = 1; r <= 10; ++r) {
        text += ">species" + std::to_string(r) + " gene\n";
        for (int line = 0; line < 5; ++line) text += std::string(60, "ACGT"[(r + line) % 4]) + "\n";
    }
    return text;
}

const ScratchFolder& BenchFolder() {
    static const ScratchFolder folder("", "corvidane-small");
    static const bool written = [] {
        std::ofstream(folder.file("gene.fas"), std::ios::binary) << GeneFileText();
        return true;
    }();
    (void)written;
    return folder;
}

void BM_LoadGeneFile(benchmark::State& state) {
    const std::string path = BenchFolder().file("gene.fas");
    SequenceSet set;
    for (auto _ : state) {
        if (!set.LoadFasta(path)) state.SkipWithError("cannot read input");
        benchmark::DoNotOptimize(set.Count());
    }
}
BENCHMARK(BM_LoadGeneFile)->Unit(benchmark::kMicrosecond);

void BM_ReadGeneFileRecords(benchmark::State& state) {
    const std::string path = BenchFolder().file("gene.fas");
    for (auto _ : state) {
        size_t letters = 0;
        if (!ReadFastaRecords(path, [&](SequenceRecord&& record) {
                letters += record.sequence.Residues().size();
                return true;
            }))
            state.SkipWithError("cannot read input");
        benchmark::DoNotOptimize(letters);
    }
}
BENCHMARK(BM_ReadGeneFileRecords)->Unit(benchmark::kMicrosecond);

void BM_WriteGeneOutput(benchmark::State& state) {
    const auto target = state.range(0) == 0 ? TextFileWriter::Target::WholeOrNothing : TextFileWriter::Target::InPlace;
    const std::string text = GeneFileText();
    const std::string path = BenchFolder().file("gene.out.fas");
    for (auto _ : state) {
        TextFileWriter out(path, target);
        out.Write(text);
        benchmark::DoNotOptimize(out.Close());
    }
}
BENCHMARK(BM_WriteGeneOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Codon-mode alignment trimming on a generated codon alignment of 200 records x 3,000 codons
// (9,000 columns) with 100 resampling replicates, the other options at the window's presets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "batch/align/AlignmentTrimming.h"
#include "model/sequences/SequenceSet.h"

namespace {

// An ancestral sequence with point changes per record, some records with indels (codon runs of
// gaps) and one stretch where a quarter of the records are badly aligned.
SequenceSet GeneratedAlignment(int records, int codons) {
    std::mt19937_64 random(42);
    const std::string bases = "ACGT";
    const auto base = [&] { return bases[random() % 4]; };
    const int length = codons * 3;
    std::string ancestor(static_cast<size_t>(length), 'A');
    for (char& letter : ancestor) letter = base();
    SequenceSet set;
    for (int r = 0; r < records; ++r) {
        std::string residues = ancestor;
        for (char& letter : residues)
            if (random() % 100 < 3) letter = base();
        const int indels = static_cast<int>(random() % 3);
        for (int i = 0; i < indels; ++i) {
            const int start = static_cast<int>(random() % static_cast<std::uint64_t>(codons - 10)) * 3;
            const int run = 3 * (1 + static_cast<int>(random() % 4));
            residues.replace(static_cast<size_t>(start), static_cast<size_t>(run), static_cast<size_t>(run), '-');
        }
        if (r % 4 == 0)
            for (int p = length / 2; p < length / 2 + 60; ++p) residues[static_cast<size_t>(p)] = base();
        set.AddRecord("seq" + std::to_string(r + 1) + " generated", residues);
    }
    return set;
}

void BM_TrimCodonAlignment(benchmark::State& state) {
    const SequenceSet set = GeneratedAlignment(200, 3000);
    const std::string output = (std::filesystem::temp_directory_path() / "corvidane-trimming-bench.fasta").string();
    TrimmingParameters parameters;
    parameters.repeats = 100;
    std::string result;
    for (auto _ : state) {
        TrimmingRandom random(1);  // every iteration does the same work
        result = TrimCodonAlignment(set, output, parameters, random).text;
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result);
    std::filesystem::remove(output);
}
BENCHMARK(BM_TrimCodonAlignment)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

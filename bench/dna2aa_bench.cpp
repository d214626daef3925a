// The DNA2AA run over big files and over many gene files.
//
//   dna2aa_bench [benchmark flags]          Google Benchmark: the run over a generated batch
//   dna2aa_bench --genes DIR FILES RECORDS  writes FILES gene files of RECORDS records into DIR
//   dna2aa_bench --run PATH...              translates the files (or every .fas file of a folder),
//                                           as the window's Run does, for timing by a script

#include <benchmark/benchmark.h>

#include "bench/BenchFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/dna2aa/Dna2AaRun.h"

namespace {
using Random = BenchRandom;

bool writeGenes(const std::string& folder, int files, int records) {
    return WriteBenchFolder(folder, files, "gene", [records](Random& random) { return BenchGeneFile(random, records); });
}

Dna2AaOptions optionsFor(const std::vector<std::string>& paths) {
    Dna2AaOptions options;
    for (const std::string& path : paths) {
        if (std::filesystem::is_directory(path)) {
            for (const auto& file : BenchFolderInputs(path)) options.items.push_back({static_cast<int>(options.items.size()), file});
        } else {
            options.items.push_back({static_cast<int>(options.items.size()), path});
        }
    }
    return options;
}

void BM_TranslateGeneFiles(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / "corvidane-dna2aa-bench").string();
    std::filesystem::remove_all(folder);
    writeGenes(folder, static_cast<int>(state.range(0)), 50);
    const Dna2AaOptions options = optionsFor({folder});
    for (auto _ : state) {
        SilentReporter reporter;
        TranslateFiles(options, reporter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TranslateGeneFiles)->Arg(200)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--genes") return writeGenes(argv[2], std::stoi(argv[3]), std::stoi(argv[4])) ? 0 : 1;
    if (argc >= 3 && std::string(argv[1]) == "--run") {
        SilentReporter reporter;
        TranslateFiles(optionsFor({argv + 2, argv + argc}), reporter);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

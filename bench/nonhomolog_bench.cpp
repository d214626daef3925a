// Non-homolog identification over 200 records against a reference: each record costs one MUSCLE pair
// run plus the program's own work around it (the pair file, MUSCLE's private folder, reading the
// pair alignment, the identity). MUSCLE is /usr/bin/muscle3, linked as tools/muscle of a private
// program folder.
//
// BM_PairOverhead takes the records one by one and, for each, measures the page's comparison
// (CompareTwoSequences) and right after it the same MUSCLE run started bare (the pair file written
// beforehand, the process runner only), so a busy machine slows both alike. Per record:
//   pair_ms       the comparison;  muscle_ms  the bare MUSCLE run
//   overhead_ms   pair_ms - muscle_ms: the program's own time;  overhead_pct  its share of muscle_ms
//   own_cpu_ms    processor time of this process in the comparisons (MUSCLE excluded); bare_cpu_ms
//                 the same for the bare runs (starting and reaping MUSCLE)
//   muscle_cpu_ms processor time of the MUSCLE processes of the comparisons
// BM_IdentifyNonHomologs runs the page's whole identification over the file (report and homolog
// file included) and gives its time per record.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRandom.h"
#include "batch/filter/NonHomologRun.h"
#include "model/runs/ProcessRunner.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 200;
constexpr std::size_t kReferenceLength = 1000;

std::string RandomDna(BenchRandom& random, std::size_t length) {
    std::string dna;
    for (std::size_t i = 0; i < length; ++i) dna += "ACGT"[random.next() % 4];
    return dna;
}

std::string Mutated(BenchRandom& random, std::string dna, unsigned percent) {
    for (char& letter : dna)
        if (random.next() % 100 < percent) letter = "ACGT"[random.next() % 4];
    return dna;
}

double Seconds(rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage);
}

class Bench {
public:
    Bench() {
        fs::create_directories(root_ + "/program/tools");
        fs::create_symlink("/usr/bin/muscle3", root_ + "/program/tools/muscle");
        SetProgramFolder(root_ + "/program");
        fs::create_directories(root_ + "/work");
        fs::create_directories(root_ + "/pairs");

        BenchRandom random;
        reference_ = RandomDna(random, kReferenceLength);
        std::ofstream input(root_ + "/genes.fas", std::ios::binary);
        for (int k = 0; k < kRecords; ++k) {
            // Nine homologs in ten: 2-15% substitutions, some trimmed; the tenth unrelated.
            std::string dna =
                k % 10 == 9 ? RandomDna(random, 900) : Mutated(random, reference_, 2 + static_cast<unsigned>(k % 14));
            if (k % 7 == 3) dna = dna.substr(100, 700);
            input << ">gene_" << k << "\n" << dna << "\n";
            pairFiles_.push_back(WritePair(k, dna));
            queries_.push_back(dna);
        }
    }
    NonHomologOptions Options() const {
        NonHomologOptions options;
        options.items = {{0, root_ + "/genes.fas"}};
        options.reference = reference_;
        options.identify = true;
        options.align = false;
        options.workFolder = root_ + "/work";
        return options;
    }

    const std::string& Reference() const { return reference_; }
    const std::string& Query(int k) const { return queries_[static_cast<std::size_t>(k)]; }
    std::string WorkFolder() const { return root_ + "/work"; }

    // Record k's MUSCLE run as the comparison starts it, without the program around it; false when it
    // failed.
    bool RunMuscleAlone(int k) const {
        const std::string& pair = pairFiles_[static_cast<std::size_t>(k)];
        ProcessRequest request;
        request.program = root_ + "/program/tools/muscle";
        request.arguments = {"-in", pair, "-out", pair + ".align", "-gapopen", "-1000"};
        request.workingFolder = root_ + "/pairs";
        return RunProcess(request).succeeded();
    }

private:
    // The pair file as the identification writes it: the shorter text between two gap letters.
    std::string WritePair(int k, const std::string& query) {
        const std::string path = root_ + "/pairs/pair" + std::to_string(k) + ".fas";
        const bool shorter = query.size() < reference_.size();
        std::ofstream(path, std::ios::binary) << ">seq1\r\n"
                                              << (shorter ? reference_ : "-" + reference_ + "-") << "\r\n>seq2\r\n"
                                              << (shorter ? "-" + query + "-" : query) << "\r\n";
        return path;
    }

    ScratchFolder folder_{"", "corvidane-nonhomolog-bench"};
    const std::string root_ = folder_.path();
    std::string reference_;
    std::vector<std::string> pairFiles_;
    std::vector<std::string> queries_;
};

void BM_PairOverhead(benchmark::State& state) {
    Bench bench;
    double compared = 0, bare = 0, ownCpu = 0, childCpu = 0, bareCpu = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int k = 0; k < kRecords; ++k) {
            const double selfBefore = CpuSeconds(RUSAGE_SELF);
            const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
            const auto start = Clock::now();
            const PairIdentity pair =
                CompareTwoSequences(bench.Reference(), bench.Query(k), false, false, bench.WorkFolder());
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ownCpu += CpuSeconds(RUSAGE_SELF) - selfBefore;
            childCpu += CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
            if (!pair.identity) state.SkipWithError("a pair was not measured");
            compared += seconds;
            iteration += seconds;

            const double bareSelfBefore = CpuSeconds(RUSAGE_SELF);
            const auto bareStart = Clock::now();
            if (!bench.RunMuscleAlone(k)) state.SkipWithError("muscle3 failed on its own");
            bare += std::chrono::duration<double>(Clock::now() - bareStart).count();
            bareCpu += CpuSeconds(RUSAGE_SELF) - bareSelfBefore;
        }
        state.SetIterationTime(iteration);
    }
    const double pairs = static_cast<double>(state.iterations()) * kRecords;
    const double pairMs = compared / pairs * 1e3;
    const double muscleMs = bare / pairs * 1e3;
    state.counters["pair_ms"] = pairMs;
    state.counters["muscle_ms"] = muscleMs;
    state.counters["overhead_ms"] = pairMs - muscleMs;
    state.counters["overhead_pct"] = (pairMs - muscleMs) / muscleMs * 100;
    state.counters["own_cpu_ms"] = ownCpu / pairs * 1e3;
    state.counters["bare_cpu_ms"] = bareCpu / pairs * 1e3;
    state.counters["muscle_cpu_ms"] = childCpu / pairs * 1e3;
}
BENCHMARK(BM_PairOverhead)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

void BM_IdentifyNonHomologs(benchmark::State& state) {
    Bench bench;
    const NonHomologOptions options = bench.Options();
    double seconds = 0;
    for (auto _ : state) {
        SilentReporter reporter;
        const auto start = Clock::now();
        const NonHomologResult result = IdentifyNonHomologs(options, reporter);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (result.end != NonHomologEnd::Completed || reporter.shortfalls != 0) state.SkipWithError("the run failed");
    }
    state.counters["pair_ms"] = seconds / (static_cast<double>(state.iterations()) * kRecords) * 1e3;
}
BENCHMARK(BM_IdentifyNonHomologs)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

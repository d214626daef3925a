// Throughput of the ORF search over 100 Mbp of random DNA.
//
//   orf_bench [google benchmark flags]          in-memory Sequence::FindOrfs, both strands
//   orf_bench --write-random PATH MBP            writes MBP million random bases as one FASTA record
//   orf_bench --orfs-of-file IN OUT MINIMUM      loads a FASTA file and writes all its ORF records,
//                                                as a user's ORF run does (bench/compare_getorf.sh)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "model/sequences/OrfFrames.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {

std::string RandomDna(std::size_t length, unsigned seed) {
    std::mt19937_64 random(seed);
    std::string dna(length, 'A');
    static constexpr char kBases[] = {'A', 'C', 'G', 'T'};
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 32 == 0) bits = random();
        dna[i] = kBases[bits & 3];
        bits >>= 2;
    }
    return dna;
}

const Sequence& RandomRecord() {
    static const Sequence record(RandomDna(100'000'000, 42));
    return record;
}

void BM_FindOrfs(benchmark::State& state) {
    const Sequence& record = RandomRecord();
    const long long minimum = state.range(0);
    std::size_t written = 0;
    for (auto _ : state) {
        const std::string orfs = record.FindOrfs("random", 0, minimum, true);
        written = orfs.size();
        benchmark::DoNotOptimize(orfs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * record.Length());
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_FindOrfs)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same records handed on a megabyte at a time, as the ORF file writer does: no result text of
// hundreds of megabytes to allocate.
void BM_FindOrfsDrained(benchmark::State& state) {
    const Sequence& record = RandomRecord();
    std::size_t written = 0;
    for (auto _ : state) {
        std::string buffer;
        written = 0;
        WriteFoundOrfs(record.Residues(), "random", 0, state.range(0), true, buffer, [&](std::string& text) {
            written += text.size();
            text.clear();
        });
        written += buffer.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * record.Length());
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_FindOrfsDrained)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongestOrf(benchmark::State& state) {
    const Sequence& record = RandomRecord();
    for (auto _ : state) benchmark::DoNotOptimize(record.LongestOrf("random", true).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * record.Length());
}
BENCHMARK(BM_LongestOrf)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteRandom(const char* path, const char* megabases) {
    const std::size_t length = std::strtoull(megabases, nullptr, 10) * 1'000'000;
    const std::string dna = RandomDna(length, 42);
    std::ofstream out(path, std::ios::binary);
    out << ">random\n";
    for (std::size_t i = 0; i < dna.size(); i += 60) out << std::string_view(dna).substr(i, 60) << '\n';
    return out ? 0 : 1;
}

}  // namespace

int OrfsOfFile(const char* in, const char* out, long long minimum);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-random") == 0) return WriteRandom(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--orfs-of-file") == 0)
        return OrfsOfFile(argv[2], argv[3], std::strtoll(argv[4], nullptr, 10));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A user's ORF run on one file: the set loaded, every record's ORFs written (the "all ORFs" kind).
int OrfsOfFile(const char* in, const char* out, long long minimum) {
    SequenceSet set;
    if (!set.LoadFasta(in)) return 1;
    std::string reference;
    return SaveOrfs(set, out, 0, minimum, reference, 2) ? 0 : 1;
}

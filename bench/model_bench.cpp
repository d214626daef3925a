// Loading, saving and translating sequence sets.
//
//   model_bench [benchmark flags] [--fasta-bytes=N]   Google Benchmark runs on a generated FASTA of
//                                                     N bytes (default 1 GB; or CORVIDANE_BENCH_BYTES)
//   model_bench --generate PATH BYTES                 writes the generated FASTA file only
//   model_bench --load-save IN OUT                    LoadFasta + SaveFasta, for timing by a script
//   model_bench --stream-save IN OUT                  the same records read and written one by one, as
//                                                     the runs that work record by record do, ditto
//   model_bench --translate IN OUT                    LoadFasta + Translate + SaveFasta, ditto
//   model_bench --sort-by-name IN                     the Sort window's run, method 1 (by name), on
//                                                     one file: writes IN's .sort.1.fasta beside it
//
// The generated file has records of mixed lengths (mostly genes, some long contigs) on 60-letter lines.

#include <benchmark/benchmark.h>

#include "bench/BenchRandom.h"

#include <sys/resource.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "batch/sort/SortRun.h"
#include "model/files/ScratchFolder.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "model/files/TextFileWriter.h"

namespace {

// Default input of 1 << 30 bytes. An environment variable or a command-line flag in main can
// change it.
constexpr long long kDefaultBytes = 1LL << 30;
// Total bases for BM_Translate, kept apart from the file size so translation is always timed on
// the same amount.
constexpr long long kTranslateBases = 100'000'000;

using Random = BenchRandom;

// Two draws per record. 70 in 100 records get 200–1999 bases, 25 in 100 get 2000–49,999, and 5 in
// 100 get 50,000–1,999,999.
long long recordLength(Random& random) {
    const uint64_t kind = random.next() % 100;
    if (kind < 70) return 200 + static_cast<long long>(random.next() % 1800);
    if (kind < 95) return 2000 + static_cast<long long>(random.next() % 48000);
    return 50000 + static_cast<long long>(random.next() % 1950000);
}

// 32 bases come from each 64-bit draw, two bits per base, as in the other benchmarks' generator.
std::string randomBases(Random& random, long long length) {
    std::string bases(static_cast<size_t>(length), 'A');
    for (long long i = 0; i < length; i += 32) {
        uint64_t bits = random.next();
        for (long long j = i; j < std::min(length, i + 32); ++j, bits >>= 2)
            bases[static_cast<size_t>(j)] = "ACGT"[bits & 3];
    }
    return bases;
}

// Writes a FASTA file of about the given size; returns false when it cannot be written.
bool generateFasta(const std::string& path, long long bytes) {
    Random random;
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    long long written = 0;
    for (int index = 1; written < bytes && out; ++index) {
        // Cuts the last record to the bytes still missing. With 300 bytes left and a drawn length
        // of 1500, it writes 300 bases. Its header and line ends still carry the file past the
        // target.
        const long long length = std::min(recordLength(random), std::max(1LL, bytes - written));
        chunk = ">seq" + std::to_string(index) + " generated record len=" + std::to_string(length) + "\n";
        const std::string bases = randomBases(random, length);
        for (size_t at = 0; at < bases.size(); at += 60) chunk.append(bases, at, 60).append("\n");
        out << chunk;
        written += static_cast<long long>(chunk.size());
    }
    // A byte target of 0 or less writes no records and still returns true if the file opened.
    return static_cast<bool>(out);
}

// ru_maxrss is in kilobytes on Linux. It is the peak over the whole process, so it includes memory
// used by anything that ran earlier.
long long peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// Read only in the BenchInput constructor. main must set it before the first Get(), and any change
// made later has no effect.
long long g_fastaBytes = kDefaultBytes;

// One generated input per run, in a temporary folder removed at exit.
class BenchInput {
public:
    static BenchInput& Get() {
        static BenchInput input;
        return input;
    }
    const std::string& fasta() const { return fasta_; }
    std::string output(const std::string& name) const { return folder_.file(name); }
    // Gives the size actually on disk, which is a little larger than g_fastaBytes.
    long long fastaBytes() const { return static_cast<long long>(std::filesystem::file_size(fasta_)); }

private:
    BenchInput() {
        fasta_ = folder_.file("input.fasta");
        std::fprintf(stderr, "generating %lld bytes of FASTA in %s\n", g_fastaBytes, folder_.path().c_str());
        // A failed generation is only printed. The benchmarks then fail in LoadFasta.
        if (!generateFasta(fasta_, g_fastaBytes)) std::fprintf(stderr, "cannot write %s\n", fasta_.c_str());
    }
    ScratchFolder folder_{"", "corvidane-bench"};
    std::string fasta_;
};

// A new set on each pass, so parsing and allocating are both timed.
void BM_LoadFasta(benchmark::State& state) {
    const BenchInput& input = BenchInput::Get();
    for (auto _ : state) {
        SequenceSet set;
        if (!set.LoadFasta(input.fasta())) state.SkipWithError("cannot read input");
        benchmark::DoNotOptimize(set.Count());
    }
    state.SetBytesProcessed(state.iterations() * input.fastaBytes());
    // Peak memory per input byte. A value of 2.0 means the process held twice the file's size at
    // its highest.
    state.counters["peak_rss_per_file_byte"] =
        static_cast<double>(peakRssBytes()) / static_cast<double>(input.fastaBytes());
}

// Loads once outside the loop, so only SaveFasta is timed. Each pass overwrites saved.fasta.
void BM_SaveFasta(benchmark::State& state) {
    const BenchInput& input = BenchInput::Get();
    SequenceSet set;
    if (!set.LoadFasta(input.fasta())) state.SkipWithError("cannot read input");
    for (auto _ : state)
        if (!set.SaveFasta(input.output("saved.fasta"))) state.SkipWithError("cannot write output");
    state.SetBytesProcessed(state.iterations() * input.fastaBytes());
}

void BM_LoadAndSaveFasta(benchmark::State& state) {
    const BenchInput& input = BenchInput::Get();
    for (auto _ : state) {
        SequenceSet set;
        if (!set.LoadFasta(input.fasta())) state.SkipWithError("cannot read input");
        if (!set.SaveFasta(input.output("saved.fasta"))) state.SkipWithError("cannot write output");
    }
    state.SetBytesProcessed(state.iterations() * input.fastaBytes());
}

// Translation alone over 100 Mbp of records of mixed lengths.
void BM_Translate(benchmark::State& state) {
    Random random;
    std::vector<Sequence> records;
    long long bases = 0;
    while (bases < kTranslateBases) {
        // Caps the last record so the total comes to exactly kTranslateBases.
        const long long length = std::min(recordLength(random), kTranslateBases - bases);
        records.emplace_back(randomBases(random, length));
        bases += length;
    }
    for (auto _ : state)
        for (const Sequence& record : records)
            benchmark::DoNotOptimize(record.Translate(static_cast<int>(state.range(0))));
    state.SetBytesProcessed(state.iterations() * bases);
}

int loadSave(const char* in, const char* out) {
    SequenceSet set;
    if (!set.LoadFasta(in)) return 1;
    return set.SaveFasta(out) ? 0 : 1;
}

int streamSave(const char* in, const char* out) {
    TextFileWriter writer(out);
    // The callback returns the writer's state, so each record's result shows whether writing still
    // works.
    const bool read = ReadFastaRecords(in, [&](SequenceRecord&& record) {
        WriteFastaRecord(writer, record.name.Text(), record.sequence.Residues());
        return writer.Ok();
    });
    // Exits with 0 only when reading succeeded and the output file closed without error.
    return read && writer.Close() ? 0 : 1;
}

int translateFile(const char* in, const char* out) {
    SequenceSet set;
    if (!set.LoadFasta(in)) return 1;
    TextFileWriter writer(out);
    for (const SequenceRecord& record : set.Records())
        WriteFastaRecord(writer, record.name.Text(), record.sequence.Translate());
    return writer.Close() ? 0 : 1;
}

int sortByName(const char* in) {
    SortOptions options;
    // A single input as item 0. The output name next to the input comes from SortFiles.
    options.items = {{0, in}};
    options.method = kSortByName;
    SilentReporter reporter;
    SortFiles(options, reporter);
    return reporter.shortfalls == 0 ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_LoadFasta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveFasta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAndSaveFasta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Translate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // These single-run modes are checked before the size settings are read, so
    // CORVIDANE_BENCH_BYTES and --fasta-bytes do not affect them.
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0)
        return generateFasta(argv[2], std::atoll(argv[3])) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--load-save") == 0) return loadSave(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--stream-save") == 0) return streamSave(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--translate") == 0) return translateFile(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--sort-by-name") == 0) return sortByName(argv[2]);

    // The environment variable is read first, then any --fasta-bytes flag overrides it. A
    // non-numeric value parses as 0.
    if (const char* bytes = std::getenv("CORVIDANE_BENCH_BYTES")) g_fastaBytes = std::atoll(bytes);
    int kept = 1;
    // Removes each --fasta-bytes= argument and shifts the rest down, keeping argv[0]. Without
    // this, ReportUnrecognizedArguments would reject the flag.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--fasta-bytes=", 14) == 0)
            g_fastaBytes = std::atoll(argv[i] + 14);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

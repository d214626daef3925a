// The Filter window's streamed scans over big files.
//
//   filter_bench [benchmark flags]                  Google Benchmark: scans of a generated 64 MB file
//   filter_bench --generate PATH BYTES RECORD_BP    writes a FASTA file of records of about RECORD_BP
//                                                   bases (0.5x to 1.5x) on 60-letter lines, headed
//                                                   ">seqN generated record len=L"
//   filter_bench --ids LIST PATH...                 extracts the records named in LIST (one name a
//                                                   line) from each file, as the "Based on ID" page's
//                                                   Run does, for timing by a script

#include <benchmark/benchmark.h>

#include "bench/BenchRandom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/filter/FilterLists.h"
#include "batch/filter/IdListRun.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/files/ScratchFolder.h"

namespace {

// Target size of the shared input: 64 << 20 is 67,108,864 bytes. The generator stops only once it
// has reached this, so the file runs past it by up to one record.
constexpr long long kBenchBytes = 64LL << 20;
// Mean record length. The generator draws each length from 500 to 1500 around this value.
constexpr int kBenchRecordBases = 1000;
constexpr int kBenchNames = 1000;

// Each next() call fills 32 bases from its 64 bits, two bits per base, lowest bits first. A length
// of 70 uses three draws: 32 + 32 + 6 bases.
std::string randomBases(BenchRandom& random, long long length) {
    std::string bases(static_cast<size_t>(length), 'A');
    for (long long i = 0; i < length; i += 32) {
        uint64_t bits = random.next();
        for (long long j = i; j < std::min(length, i + 32); ++j, bits >>= 2)
            bases[static_cast<size_t>(j)] = "ACGT"[bits & 3];
    }
    return bases;
}

// Returns the number of records written, 0 on failure.
long long generateFasta(const std::string& path, long long bytes, long long recordBases) {
    BenchRandom random;
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    long long written = 0;
    long long index = 0;
    // A record is always written whole, so the file ends at the first record boundary at or past
    // the byte target. A stream that fails stops the loop early.
    while (written < bytes && out) {
        // Gives recordBases / 2 plus 0..recordBases. For 1000 that is 500 to 1500. A recordBases
        // of 0 gives empty records, whose headers say len=0.
        const long long length =
            recordBases / 2 + static_cast<long long>(random.next() % static_cast<uint64_t>(recordBases + 1));
        // Records are numbered from 1, so the names run seq1, seq2, and so on.
        chunk = ">seq" + std::to_string(++index) + " generated record len=" + std::to_string(length) + "\n";
        const std::string bases = randomBases(random, length);
        // Cuts the bases into 60-letter lines, with a shorter last line. A zero-length record gets
        // its header line only.
        for (size_t at = 0; at < bases.size(); at += 60) chunk.append(bases, at, 60).append("\n");
        out << chunk;
        written += static_cast<long long>(chunk.size());
    }
    // A byte target of 0 or less writes nothing, so this returns 0, which main reports as failure.
    return out ? index : 0;
}

// Exits with 0 only when the list is read and the run reports no shortfalls.
int extractIds(const char* listPath, int count, char** paths) {
    IdListOptions options;
    if (!ReadIdListFile(listPath, options.idList)) {
        std::fprintf(stderr, "cannot read %s\n", listPath);
        return 1;
    }
    // Each path's item number is its position on the command line.
    for (int i = 0; i < count; ++i) options.items.push_back({i, paths[i]});
    SilentReporter reporter;
    ExtractOrRemoveByIds(options, reporter);
    return reporter.shortfalls == 0 ? 0 : 1;
}

// Built on the first Get() and then kept, so the 64 MB file is generated once per process and
// shared by all four benchmarks.
class BenchInput {
public:
    static BenchInput& Get() {
        static BenchInput input;
        return input;
    }
    const std::string& fasta() const { return fasta_; }
    std::string output(const std::string& name) const { return folder_.file(name); }
    // Every records / names-th record name, so the names lie all over the file.
    const std::vector<std::string>& names() const { return names_; }

private:
    BenchInput() {
        fasta_ = folder_.file("input.fasta");
        const long long records = generateFasta(fasta_, kBenchBytes, kBenchRecordBases);
        // Picks names evenly across the file. With 60,000 records, i * 60000 / 1000 gives seq60,
        // seq120, up to seq60000. With fewer than 1000 records the names repeat, and the first
        // ones can be seq0, which names no record.
        for (long long i = 1; i <= kBenchNames; ++i)
            names_.push_back("seq" + std::to_string(i * records / kBenchNames));
    }
    ScratchFolder folder_{"", "corvidane-bench"};
    std::string fasta_;
    std::vector<std::string> names_;
};

// A fresh scanner is opened on each pass, so opening is timed with the scan. Each pass overwrites
// the same out.fa.
void scanBench(benchmark::State& state, bool remove) {
    const BenchInput& input = BenchInput::Get();
    FastaScanObserver quiet;
    for (auto _ : state) {
        FastaStreamScanner scanner;
        if (!scanner.Open(input.fasta())) state.SkipWithError("cannot read input");
        const ScanOutcome outcome = remove ? scanner.RemoveIds(input.names(), 0, input.output("out.fa"), quiet)
                                           : scanner.ExtractIds(input.names(), 0, input.output("out.fa"), quiet);
        if (outcome != ScanOutcome::Written) state.SkipWithError("scan failed");
    }
    // Throughput is measured against the real size of the input file, not against kBenchBytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(input.fasta())));
}

void BM_ExtractIds(benchmark::State& state) { scanBench(state, false); }
void BM_RemoveIds(benchmark::State& state) { scanBench(state, true); }

void BM_ExtractByKeyword(benchmark::State& state) {
    const BenchInput& input = BenchInput::Get();
    FastaScanObserver quiet;
    for (auto _ : state) {
        FastaStreamScanner scanner;
        if (!scanner.Open(input.fasta())) state.SkipWithError("cannot read input");
        // Lengths lie from 500 to 1500, so only headers of records exactly 1000 bases long contain
        // "len=1000".
        std::string keyword = "len=1000";
        if (scanner.ExtractByKeyword(keyword, input.output("out.fa"), quiet, true) != ScanOutcome::Written)
            state.SkipWithError("scan failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(input.fasta())));
}

// The header lookup alone: a thousand names against every header line of the file.
void BM_FindHeader(benchmark::State& state) {
    const BenchInput& input = BenchInput::Get();
    std::vector<std::string> headers;
    // These headers are made up and are not read from the file. They name seq7 up to seq700000 in
    // steps of 7, so some match the chosen names and most do not.
    for (long long i = 1; i <= 100'000; ++i)
        headers.push_back(">seq" + std::to_string(i * 7) + " generated record len=977");
    // The index is built once, outside the timed loop, so only Find is measured.
    IdentifierIndex index(ScannerIdentifierList(input.names()));
    for (auto _ : state)
        for (const std::string& header : headers) benchmark::DoNotOptimize(index.Find(header));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(headers.size()));
}

}  // namespace

BENCHMARK(BM_ExtractIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractByKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHeader)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Non-numeric sizes parse as 0, which writes nothing and exits with 1.
    if (argc == 5 && std::strcmp(argv[1], "--generate") == 0)
        return generateFasta(argv[2], std::atoll(argv[3]), std::atoll(argv[4])) > 0 ? 0 : 1;
    // Needs a list and at least one file. Everything after the list is taken as an input path.
    if (argc >= 4 && std::strcmp(argv[1], "--ids") == 0) return extractIds(argv[2], argc - 3, argv + 3);
    benchmark::Initialize(&argc, argv);
    // Runs after Initialize has taken out the benchmark flags, so any word left over stops the
    // program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What the process runner costs: starting and reaping a program, reading a large output, the
// processor time used while waiting for a program, and how long a cancel takes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

#include "model/basics/CancelToken.h"
#include "model/runs/ProcessRunner.h"
#include "model/runs/RunConsoleCommand.h"

namespace {

using Clock = std::chrono::steady_clock;

ProcessRequest Script(const char* script) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script};
    return request;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_StartAndReap(benchmark::State& state) {
    ProcessRequest request;
    request.program = "/bin/true";
    for (auto _ : state) benchmark::DoNotOptimize(RunConsoleCommand(request));
}
BENCHMARK(BM_StartAndReap)->Unit(benchmark::kMillisecond);

// The floor for the above: a bare posix_spawn and waitpid, no pipe, no process group.
void BM_BareSpawnBaseline(benchmark::State& state) {
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, nullptr) == 0) waitpid(pid, nullptr, 0);
    }
}
BENCHMARK(BM_BareSpawnBaseline)->Unit(benchmark::kMillisecond);

void BM_ReadLargeOutput(benchmark::State& state) {
    const ProcessRequest request = Script("seq 1 1000000");  // 6.9 MB
    size_t bytes = 0;
    for (auto _ : state) bytes += RunConsoleCommand(request).size();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadLargeOutput)->Unit(benchmark::kMillisecond);

// Processor time of this process per second spent waiting for a silent program.
void BM_WaitingCpuShare(benchmark::State& state) {
    const ProcessRequest request = Script("sleep 1");
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        RunConsoleCommand(request, [](std::string_view) { return false; }, true);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += CpuSeconds() - cpuBefore;
    }
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_WaitingCpuShare)->Iterations(3)->Unit(benchmark::kMillisecond);

// From setting the token to the return of the run, the program and its child killed and reaped.
void BM_CancelLatency(benchmark::State& state) {
    const ProcessRequest request = Script(state.range(0) ? "trap '' TERM; echo go; sleep 30 & sleep 30"
                                                         : "echo go; sleep 30 & sleep 30");
    for (auto _ : state) {
        CancelToken cancel;
        Clock::time_point cancelledAt;
        const ProcessResult run = RunProcess(
            request,
            [&](std::string_view) {
                cancelledAt = Clock::now();
                cancel.cancel();
                return false;
            },
            &cancel);
        if (run.end != ProcessEnd::Cancelled) state.SkipWithError("the program was not cancelled");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - cancelledAt).count());
    }
}
BENCHMARK(BM_CancelLatency)->Arg(0)->Arg(1)->ArgNames({"ignores_term"})->UseManualTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/basics/CancelToken.h"
#include "model/runs/ProcessRunner.h"
#include "model/runs/RunConsoleCommand.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A shell script run as a program with plain arguments ("$1", "$2" ...), no command line involved.
ProcessRequest Script(const std::string& script, std::vector<std::string> arguments = {}) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script, "sh"};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    return request;
}

// 'R', 'S', 'Z' ... from /proc; '\0' when no such process exists (not even as a zombie). Read with
// read(2): a process reaped between the open and the read fails the read with ESRCH, on which a
// stream would throw.
char ProcessState(int pid) {
    std::string text;
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        if (got < 0) text.clear();
    }
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '\0' : text[close + 2];
}
bool IsRunning(int pid) {
    const char state = ProcessState(pid);
    return state != '\0' && state != 'Z' && state != 'X';
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST(RunConsoleCommand, OutputWrittenJustBeforeExitAllArrives) {
    // Output still in the pipe when the program has already ended must not be lost; the lines come
    // after several chunks' worth of output, so the pipe is full when the program ends.
    std::string numbers;
    for (int i = 1; i <= 3000; ++i) numbers += std::to_string(i) + "\n";
    for (int run = 0; run < 20; ++run) {
        ASSERT_EQ(RunConsoleCommand(Script("printf 'one\\r\\ntwo\\r\\nthree\\r\\n'")), "one\r\ntwo\r\nthree\r\n")
            << "run " << run;
        ASSERT_EQ(RunConsoleCommand(Script("seq 1 3000; printf 'one\\r\\ntwo\\r\\nthree\\r\\n'")),
                  numbers + "one\r\ntwo\r\nthree\r\n")
            << "run " << run;
    }
}

TEST(RunConsoleCommand, StandardErrorAndOutputShareOnePipeInWrittenOrder) {
    EXPECT_EQ(RunConsoleCommand(Script("echo only on stderr >&2")), "only on stderr\n");
    EXPECT_EQ(RunConsoleCommand(Script("echo a; echo b >&2; echo c")), "a\nb\nc\n");
}

TEST(RunConsoleCommand, LargeOutputArrivesWholeInChunksOfAtMost1023Bytes) {
    std::string expected;
    for (int i = 1; i <= 40000; ++i) expected += std::to_string(i) + "\n";
    std::string joined;
    size_t largest = 0;
    const std::string output = RunConsoleCommand(
        Script("seq 1 40000"),
        [&](std::string_view chunk) {
            joined.append(chunk);
            largest = std::max(largest, chunk.size());
            return false;
        },
        true);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(joined, expected);
    EXPECT_LE(largest, 1023u);
    EXPECT_GT(largest, 0u);
}

TEST(RunConsoleCommand, NulBytesAreKept) {
    EXPECT_EQ(RunConsoleCommand(Script("printf 'a\\000b'")), std::string("a\0b", 3));
}

TEST(RunConsoleCommand, NothingToRunGivesEmptyText) {
    int calls = 0;
    const OutputHandler count = [&](std::string_view) {
        ++calls;
        return false;
    };
    EXPECT_EQ(RunConsoleCommand(ProcessRequest{}, count, true), "");
    ProcessRequest missing;
    missing.program = "/nonexistent/aligner";
    EXPECT_EQ(RunConsoleCommand(missing, count, true), "");
    EXPECT_EQ(calls, 0);
}

TEST(RunConsoleCommand, CallbackIsNotCalledWithoutThePerChunkFlag) {
    int calls = 0;
    EXPECT_EQ(RunConsoleCommand(
                  Script("echo hello"),
                  [&](std::string_view) {
                      ++calls;
                      return true;
                  },
                  false),
              "hello\n");
    EXPECT_EQ(calls, 0);
}

TEST(RunConsoleCommand, CallbackStopEndsTheReadingWhileTheProgramRunsOnAndIsReapedLater) {
    TempFolder folder;
    const std::string marker = folder.file("finished");
    // The program writes again after the stop: it must not die of a closed pipe.
    const ProcessRequest request = Script("echo $$; sleep 0.3; echo more output; echo done > \"$1\"", {marker});
    int pid = 0;
    const std::string output = RunConsoleCommand(
        request,
        [&](std::string_view chunk) {
            pid = std::stoi(std::string(chunk));
            return true;
        },
        true);
    EXPECT_EQ(output, "");  // the stopping chunk is not added
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "returned only after the program ended";
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(marker) == "done\n"; }, 5s)) << "the program did not run on";
    EXPECT_TRUE(WaitFor([&] { return ProcessState(pid) == '\0'; }, 5s)) << "the program was not reaped";
}

TEST(ProcessRunner, ArgumentsAndWorkingFolderReachTheProgramAsTheyAre) {
    TempFolder temp;
    const std::string folder = temp.file("odd $dir 'with' \"quotes\" & ünï");
    std::filesystem::create_directories(folder);
    const std::vector<std::string> arguments{"a b", "$HOME", "it's", "`date`;|&", "\"x\"", "ünï", ""};
    ProcessRequest request = Script("pwd; printf '<%s>\\n' \"$@\"", arguments);
    request.workingFolder = folder;
    std::string expected = folder + "\n";
    for (const auto& argument : arguments) expected += "<" + argument + ">\n";
    EXPECT_EQ(RunConsoleCommand(request), expected);
}

TEST(ProcessRunner, StandardInputIsEmptyUnlessAFileIsGiven) {
    EXPECT_EQ(RunConsoleCommand(Script("cat; echo end")), "end\n");  // would hang on a terminal
    TempFolder folder;
    ProcessRequest request = Script("cat");
    request.inputFile = folder.write("in.txt", "from a file\n");
    EXPECT_EQ(RunConsoleCommand(request), "from a file\n");
}

TEST(ProcessRunner, ReportsHowTheProgramEnded) {
    const OutputHandler drop = [](std::string_view) { return false; };
    ProcessResult result = RunProcess(Script("exit 7"), drop);
    EXPECT_EQ(result.end, ProcessEnd::Exited);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_FALSE(result.succeeded());

    result = RunProcess(Script("kill -SEGV $$"), drop);
    EXPECT_EQ(result.end, ProcessEnd::Signalled);
    EXPECT_EQ(result.signal, SIGSEGV);

    EXPECT_TRUE(RunConsoleAndWait(Script("echo not read")).succeeded());

    ProcessRequest missing;
    missing.program = "/nonexistent/program";
    result = RunProcess(missing, drop);
    EXPECT_EQ(result.end, ProcessEnd::NotStarted);
    EXPECT_NE(result.error.find("/nonexistent/program"), std::string::npos) << result.error;

    ProcessRequest noFolder = Script("true");
    noFolder.workingFolder = "/nonexistent/folder";
    EXPECT_EQ(RunProcess(noFolder, drop).end, ProcessEnd::NotStarted);
}

TEST(ProcessRunner, StandardOutputFileIsNamedOnlyAfterASuccessfulRunThatWroteSomething) {
    struct Case {
        const char* script;
        bool named;
    };
    const Case cases[] = {
        {"printf 'aligned\\n'; echo progress >&2", true},
        {"printf 'half\\n'; exit 1", false},
        {"echo progress >&2", false},  // exit 0, nothing written
        {"printf 'half\\n'; kill -KILL $$", false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        ProcessRequest request = Script(c.script);
        request.outputFile = folder.file("out put.fasta");
        const std::string console = RunConsoleCommand(request);
        EXPECT_EQ(std::filesystem::exists(request.outputFile), c.named) << c.script;
        if (c.named) {
            EXPECT_EQ(ReadBytes(request.outputFile), "aligned\n");
            EXPECT_EQ(console, "progress\n");  // only standard error on the pipe
        }
        const auto entries =
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
        EXPECT_EQ(entries, c.named ? 1 : 0) << "temporary file left by: " << c.script;
    }
}

TEST(ProcessRunner, EndingProgramTakesTheChildrenItLeftInItsGroupWithIt) {
    std::string output;
    const auto start = Clock::now();
    // The background sleep keeps the pipe open; the run must still end with its leader.
    const ProcessResult run = RunProcess(Script("sleep 30 & echo $!"), [&](std::string_view chunk) {
        output.append(chunk);
        return false;
    });
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_TRUE(run.succeeded()) << DescribeProcessEnd(run);
    const int straggler = std::stoi(output);
    EXPECT_TRUE(WaitFor([&] { return !IsRunning(straggler); }, 1s));
}

TEST(ProcessRunner, CancelKillsTheProgramAndItsChildrenWithin1Second) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"plain", "sleep 30 & echo $!; sleep 30"},
        {"ignores SIGTERM", "trap '' TERM; sleep 30 & echo $!; sleep 30"},
    };
    for (const auto& c : cases) {
        CancelToken cancel;
        int child = 0;
        Clock::time_point cancelledAt;
        const ProcessResult result = RunProcess(
            Script(c.script),
            [&](std::string_view chunk) {
                child = std::stoi(std::string(chunk));
                cancelledAt = Clock::now();
                cancel.cancel();
                return false;
            },
            &cancel);
        const int leader = result.processId;
        EXPECT_EQ(result.end, ProcessEnd::Cancelled) << c.name;
        EXPECT_LT(Clock::now() - cancelledAt, 1s) << c.name;
        EXPECT_EQ(ProcessState(leader), '\0') << c.name << ": the program was not reaped";
        ASSERT_GT(child, 0) << c.name;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(1s - (Clock::now() - cancelledAt));
        EXPECT_TRUE(WaitFor([&] { return !IsRunning(child); }, left)) << c.name << ": its child survived";
    }
}

TEST(ProcessRunner, CancelFromAnotherThreadStopsASilentBlockingRun) {
    CancelToken cancel;
    std::thread closer([&] {
        std::this_thread::sleep_for(200ms);
        cancel.cancel();
    });
    const auto start = Clock::now();
    const ProcessResult result = RunConsoleAndWait(Script("sleep 30"), &cancel);
    closer.join();
    EXPECT_EQ(result.end, ProcessEnd::Cancelled);
    EXPECT_LT(Clock::now() - start, 1200ms);

    CancelToken already;
    already.cancel();
    EXPECT_EQ(RunConsoleAndWait(Script("sleep 30"), &already).processId, 0) << "nothing starts";
}

TEST(ProcessRunner, WaitingForAProgramUsesAlmostNoProcessorTime) {
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    RunConsoleCommand(
        Script("sleep 2; echo done"), [](std::string_view) { return false; }, true);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;
    EXPECT_GE(wall, 1.9);
    EXPECT_LT(cpu, 0.05 * wall) << cpu << " s of processor time in " << wall << " s";
}

// A batch run does its own work between the program's outputs: whileWaiting runs on the calling
// thread while the program runs, and output that trickles in, gathered a little before it is read,
// still arrives whole and in order.
TEST(ProcessRunner, WhileWaitingRunsOnTheCallersThreadAndTricklingOutputArrivesWhole) {
    std::string text;
    int calls = 0;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    const ProcessResult result = RunProcess(
        Script("i=0; while [ $i -lt 30 ]; do echo line$i; i=$((i+1)); sleep 0.01; done"),
        [&](std::string_view chunk) {
            text.append(chunk);
            return false;
        },
        nullptr,
        [&] {
            ++calls;
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
        });
    EXPECT_TRUE(result.succeeded());
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += "line" + std::to_string(i) + "\n";
    EXPECT_EQ(text, expected);
    EXPECT_GE(calls, 3);
    EXPECT_FALSE(elsewhere);
}

// What the test below starts this test program again for: it runs a program that leaves a child of
// its own running, writes the three process ids ("its parent, itself, its child") to a file, and
// waits until it is killed.
TEST(ProgramGuardHelper, DISABLED_RunsAProgramUntilKilled) {
    const char* pidFile = std::getenv("CORVIDANE_GUARD_TEST_PIDS");
    if (!pidFile) GTEST_SKIP() << "started only by ProgramsDieWithTheProcessThatStartedThem";
    // It never ends by itself: the test that started it kills it.
    static_cast<void>(RunProcess(
        Script("sleep 300 & echo \"$PPID $$ $!\" > \"$1.part\" && mv \"$1.part\" \"$1\"; exec sleep 300", {pidFile})));
}

// However the program ends (here SIGKILL, which nothing can catch), the programs it started and
// their own children are killed at once instead of running on for half an hour.
TEST(ProcessRunner, ProgramsDieWithTheProcessThatStartedThem) {
    TempFolder folder;
    const std::string pidFile = folder.file("pids");
    ASSERT_EQ(::setenv("CORVIDANE_GUARD_TEST_PIDS", pidFile.c_str(), 1), 0);
    ProcessRequest helper;
    helper.program = std::filesystem::read_symlink("/proc/self/exe").string();
    helper.arguments = {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgramGuardHelper.*"};
    ProcessResult helperEnd;
    std::thread runner([&] { helperEnd = RunProcess(helper); });

    int helperPid = 0, program = 0, child = 0;
    const bool started = WaitFor(
        [&] {
            std::ifstream(pidFile) >> helperPid >> program >> child;
            return child > 0;
        },
        20s);
    ::unsetenv("CORVIDANE_GUARD_TEST_PIDS");
    if (started) ::kill(helperPid, SIGKILL);
    runner.join();
    ASSERT_TRUE(started) << "the helper never ran its program";
    EXPECT_EQ(helperEnd.end, ProcessEnd::Signalled);
    EXPECT_TRUE(WaitFor([&] { return !IsRunning(program) && !IsRunning(child); }, 10s))
        << "a program outlived the process that started it";
    ::kill(-program, SIGKILL);  // whatever the outcome, nothing is left behind
    ::kill(child, SIGKILL);
}

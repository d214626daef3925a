#include "model/runs/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "model/basics/CancelToken.h"
#include "model/basics/Outcome.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/ProgramGuard.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How soon a set cancel token is noticed; the only periodic wake-up while a program runs.
constexpr int kPollMilliseconds = 50;
// Output that trickles in (a progress line at a time) is read at most this often: a program that
// writes a hundred short lines then wakes its caller a few times instead of a hundred. Output that
// fills whole chunks is read at once, so a large output flows at full speed.
constexpr auto kTricklePause = std::chrono::milliseconds(10);
// How long a cancelled program gets to end on SIGTERM (and clean up) before its group is killed.
constexpr auto kTerminateGrace = std::chrono::milliseconds(300);

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Keeps a descriptor clear of 0, 1 and 2, so that placing the child's standard streams can never
// overwrite another descriptor the child still needs (a parent started with closed stdio).
FileDescriptor AboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return FileDescriptor(fd);
    FileDescriptor original(fd);
    return FileDescriptor(fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

// Standard output redirected into a file: written under a temporary name next to it, so that a
// failed or cancelled run never leaves a half-written or empty file under the name callers check.
class PendingOutputFile {
public:
    bool open(const std::string& path, std::string& error) {
        const int fd = CreateFileBeside(path, temporary_);
        if (fd < 0) {
            error = "cannot write " + path + ": " + ErrorText(errno);
            return false;
        }
        fd_ = AboveStandardStreams(fd);
        final_ = path;
        return true;
    }

    bool active() const { return !temporary_.empty(); }
    int fd() const { return fd_.get(); }
    void closeParentCopy() { fd_.reset(); }

    // The file takes its name only when the run succeeded and wrote something.
    void finish(bool succeeded) {
        if (!active()) return;
        fd_.reset();
        struct stat info {};
        const bool wrote = stat(temporary_.c_str(), &info) == 0 && info.st_size > 0;
        if (!(succeeded && wrote && rename(temporary_.c_str(), final_.c_str()) == 0)) unlink(temporary_.c_str());
        temporary_.clear();
    }

private:
    FileDescriptor fd_;
    std::string temporary_;
    std::string final_;
};

// A started program: the leader of its own process group (its process group id is its pid).
struct RunningChild {
    pid_t pid = 0;
    FileDescriptor output;  // read end of the output pipe; empty when the output is not read
    FileDescriptor pidFd;   // readable once the leader ended; empty when the kernel has none
    PendingOutputFile outputFile;
};

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Whether the leader has ended, without reaping it: while it stays a zombie its pid, and so its
// process group id, cannot be taken by another process, which keeps killing the group safe.
bool LeaderHasEnded(pid_t pid) {
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == pid;
        if (errno != EINTR) return true;  // ECHILD: someone else reaped it (SIGCHLD ignored)
    }
}

bool WaitForLeader(const RunningChild& child, Clock::time_point deadline) {
    while (!LeaderHasEnded(child.pid)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        const int wait = static_cast<int>(std::min<long long>(left.count(), 10));
        pollfd ended{child.pidFd.get(), POLLIN, 0};
        poll(&ended, child.pidFd ? 1 : 0, wait);
    }
    return true;
}

void SignalGroup(pid_t leader, int signal) {
    if (leader > 0) kill(-leader, signal);  // never 0 or -1: those would reach this process or every process
}

void KillGroup(const RunningChild& child) {
    SignalGroup(child.pid, SIGTERM);
    WaitForLeader(child, Clock::now() + kTerminateGrace);
    SignalGroup(child.pid, SIGKILL);
}

void Reap(pid_t pid, ProcessResult& result) {
    ProgramGuard::Withdraw(pid);  // while the group's id is still the program's
    int status = 0;
    pid_t reaped;
    do reaped = waitpid(pid, &status, 0);
    while (reaped < 0 && errno == EINTR);
    if (reaped != pid) {
        result.end = ProcessEnd::Exited;  // reaped elsewhere: the status is unknown
        result.exitCode = -1;
        result.error = "exit status unknown";
    } else if (WIFSIGNALED(status)) {
        result.end = ProcessEnd::Signalled;
        result.signal = WTERMSIG(status);
    } else {
        result.end = ProcessEnd::Exited;
        result.exitCode = WEXITSTATUS(status);
    }
}

enum class ReadOutcome { Data, Drained, Nothing, End, Stop };

// Data: a whole chunk was read, more may wait; Drained: what the pipe held was read.
ReadOutcome ReadChunk(int fd, const OutputHandler& onOutput) {
    char buffer[kOutputChunkSize];
    ssize_t count;
    do count = read(fd, buffer, sizeof buffer);
    while (count < 0 && errno == EINTR);
    if (count > 0) {
        if (onOutput(std::string_view(buffer, static_cast<std::size_t>(count)))) return ReadOutcome::Stop;
        return static_cast<std::size_t>(count) == sizeof buffer ? ReadOutcome::Data : ReadOutcome::Drained;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadOutcome::Nothing;
    return ReadOutcome::End;
}

enum class WaitOutcome { Ended, Cancelled, Stopped };

// Reads the output until the leader ends, the token is set or the handler says stop. poll() sleeps
// until output arrives, the leader ends (pidfd) or the cancel interval passes: no busy waiting.
// whileWaiting, when given, runs after every wake-up (at least every kPollMilliseconds).
WaitOutcome WaitForEnd(RunningChild& child, const OutputHandler& onOutput, const CancelToken* cancel,
                       const std::function<void()>& whileWaiting = {}) {
    Clock::time_point readAgain = Clock::now();  // trickling output waits until then
    for (;;) {
        if (cancel && cancel->cancelled()) return WaitOutcome::Cancelled;
        pollfd watched[2];
        nfds_t count = 0;
        int outputIndex = -1, endIndex = -1;
        int timeout = kPollMilliseconds;
        if (child.output) {
            const auto pause = std::chrono::ceil<std::chrono::milliseconds>(readAgain - Clock::now()).count();
            if (pause <= 0) {
                outputIndex = static_cast<int>(count);
                watched[count++] = {child.output.get(), POLLIN, 0};
            } else {
                timeout = static_cast<int>(std::min<long long>(timeout, pause));
            }
        }
        if (child.pidFd) {
            endIndex = static_cast<int>(count);
            watched[count++] = {child.pidFd.get(), POLLIN, 0};
        }
        const int ready = poll(watched, count, timeout);
        if (ready < 0) continue;  // EINTR
        if (outputIndex >= 0 && watched[outputIndex].revents != 0) {
            const ReadOutcome read = ReadChunk(child.output.get(), onOutput);
            if (read == ReadOutcome::Stop) return WaitOutcome::Stopped;
            if (read == ReadOutcome::End) child.output.reset();
            if (read == ReadOutcome::Drained) readAgain = Clock::now() + kTricklePause;
        }
        const bool ended = endIndex >= 0 ? (watched[endIndex].revents & POLLIN) != 0 : LeaderHasEnded(child.pid);
        if (ended) return WaitOutcome::Ended;
        if (whileWaiting) whileWaiting();
    }
}

// The leader has ended: whatever it wrote is still in the pipe. Anything it left running in its
// group is killed first, so the remaining reading cannot go on for ever.
void FinishEndedChild(RunningChild& child, const OutputHandler& onOutput, ProcessResult& result) {
    SignalGroup(child.pid, SIGKILL);
    if (child.output) {
        for (ReadOutcome read;
             (read = ReadChunk(child.output.get(), onOutput)) == ReadOutcome::Data || read == ReadOutcome::Drained;) {
        }
        child.output.reset();
    }
    Reap(child.pid, result);
    child.outputFile.finish(result.succeeded());
}

// The caller stopped reading: the program runs on, its output is read and dropped (so it never
// meets a closed pipe), and it is reaped when it ends.
void FinishInBackground(RunningChild child) {
    auto running = std::make_shared<RunningChild>(std::move(child));
    auto finish = [](RunningChild& ended) {
        const OutputHandler drop = [](std::string_view) { return false; };
        WaitForEnd(ended, drop, nullptr);
        ProcessResult ignored;
        FinishEndedChild(ended, drop, ignored);
    };
    try {
        std::thread([finish, running] { finish(*running); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: wait here rather than leave a child nobody reaps.
        finish(*running);
    }
}

std::string AbsoluteProgram(const ProcessRequest& request) {
    // A relative program path must still name the same file after the change of folder.
    if (request.workingFolder.empty() || request.program.find('/') == std::string::npos ||
        request.program.front() == '/')
        return request.program;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(request.program, error);
    return error ? request.program : absolute.string();
}

bool Spawn(const ProcessRequest& request, bool readOutput, RunningChild& child, std::string& error) {
    FileDescriptor input(
        AboveStandardStreams(OpenForReading(request.inputFile.empty() ? "/dev/null" : request.inputFile)));
    if (!input) {
        error = "cannot read " + (request.inputFile.empty() ? std::string("/dev/null") : request.inputFile) + ": " +
                ErrorText(errno);
        return false;
    }
    FileDescriptor writeEnd;
    if (readOutput) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            error = "cannot create a pipe: " + ErrorText(errno);
            return false;
        }
        child.output = AboveStandardStreams(ends[0]);
        writeEnd = AboveStandardStreams(ends[1]);
        if (child.output) fcntl(child.output.get(), F_SETFL, fcntl(child.output.get(), F_GETFL) | O_NONBLOCK);
    } else {
        writeEnd = AboveStandardStreams(open("/dev/null", O_WRONLY | O_CLOEXEC));
    }
    if (!writeEnd || (readOutput && !child.output)) {
        error = "cannot open the output: " + ErrorText(errno);
        return false;
    }
    if (!request.outputFile.empty() && !child.outputFile.open(request.outputFile, error)) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, child.outputFile.active() ? child.outputFile.fd() : writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 2);
    if (!request.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());

    // Own process group (so cancelling reaches the program's own children), no blocked signals,
    // and default actions for signals this process may ignore (SIGPIPE among them).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    const std::string program = AbsoluteProgram(request);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    static_cast<void>(ProgramGuard::Start());  // a failure leaves the program unguarded, nothing more
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    child.outputFile.closeParentCopy();  // the pipe reaches its end only when the child's copies close
    if (failure != 0) {
        std::error_code ignored;
        error = !request.workingFolder.empty() && !std::filesystem::is_directory(request.workingFolder, ignored)
                    ? "cannot start " + request.program + " in " + request.workingFolder + ": " + ErrorText(failure)
                    : "cannot start " + request.program + ": " + ErrorText(failure);
        child.outputFile.finish(false);
        return false;
    }
    child.pid = pid;
    child.pidFd = FileDescriptor(OpenPidFd(pid));
    ProgramGuard::Register(pid);  // dies with this process, even one killed by SIGKILL
    return true;
}

}  // namespace

std::string DescribeProcessEnd(const ProcessResult& result) {
    switch (result.end) {
        case ProcessEnd::NotStarted:
            return result.error.empty() ? "not started" : result.error;
        case ProcessEnd::Exited:
            return "exit status " + std::to_string(result.exitCode);
        case ProcessEnd::Signalled:
            return "killed by signal " + std::to_string(result.signal);
        case ProcessEnd::Cancelled:
            return "cancelled";
        case ProcessEnd::Detached:
            return "still running";
    }
    return {};
}

ProcessResult RunProcess(const ProcessRequest& request, const OutputHandler& onOutput, const CancelToken* cancel,
                         const std::function<void()>& whileWaiting) {
    ProcessResult result;
    if (request.program.empty()) {
        result.error = "no program given";
        return result;
    }
    if (cancel && cancel->cancelled()) {
        result.end = ProcessEnd::Cancelled;
        return result;
    }
    RunningChild child;
    if (!Spawn(request, static_cast<bool>(onOutput), child, result.error)) return result;
    result.processId = child.pid;

    const OutputHandler& handler = onOutput;
    switch (WaitForEnd(child, handler, cancel, whileWaiting)) {
        case WaitOutcome::Ended:
            FinishEndedChild(child, handler, result);
            break;
        case WaitOutcome::Cancelled:
            KillGroup(child);
            Reap(child.pid, result);
            child.outputFile.finish(false);
            result.end = ProcessEnd::Cancelled;
            break;
        case WaitOutcome::Stopped:
            result.end = ProcessEnd::Detached;
            FinishInBackground(std::move(child));
            break;
    }
    return result;
}

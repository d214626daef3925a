#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CancelToken;

// One external program to start. No shell ever sees these texts: the program path is started as it
// is (no PATH search) and each argument reaches the program as one plain argument, so blanks,
// quotes, '$', ';', '&', '|' and backticks in file names mean nothing special.
struct ProcessRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;  // "" = the caller's current folder
    std::string inputFile;      // standard input; "" = /dev/null
    // Standard output into this file instead of the output pipe (a tool that writes its result to
    // standard output). It is written under a temporary name in the same folder and renamed to this
    // name only when the program exited with status 0 and wrote something; otherwise the temporary
    // file is removed and an existing file of this name is left as it was.
    std::string outputFile;
};

enum class ProcessEnd {
    NotStarted,  // nothing ran; ProcessResult::error says why
    Exited,      // the program ended by itself; exitCode holds its status
    Signalled,   // a signal ended it (a crash); signal holds the number
    Cancelled,   // the cancel token was set: the program's whole process group was killed
    Detached,    // the output handler stopped the reading: the program runs on and is reaped in the
                 // background (its output file, if any, is finished then)
};

struct ProcessResult {
    ProcessEnd end = ProcessEnd::NotStarted;
    int exitCode = -1;
    int signal = 0;
    int processId = 0;
    std::string error;

    bool succeeded() const { return end == ProcessEnd::Exited && exitCode == 0; }
};

// "exit status 2", "killed by signal 11", "cancelled", "could not start ...": for logs and reasons.
std::string DescribeProcessEnd(const ProcessResult& result);

// The program's standard output and standard error, in the order written, in chunks of at most
// kOutputChunkSize bytes (arbitrary pieces, not lines; NUL bytes are kept). Output that trickles in
// is gathered for up to 10 ms before it is read, so short lines arrive a few at a time. Answering
// true stops the reading.
inline constexpr std::size_t kOutputChunkSize = 1023;
using OutputHandler = std::function<bool(std::string_view chunk)>;

// Starts the program in a process group of its own and waits for its end on the calling thread. The
// group is killed when this process ends while the program runs, however it ends (ProgramGuard).
// Without a handler the output is not read (it goes to /dev/null). The waiting sleeps in poll():
// the caller uses no processor while the program works. A set cancel token kills the whole group
// (SIGTERM, then SIGKILL after a short grace) and reaps it. When the program itself has ended, what
// is still in the pipe is read and any process it left behind in its group is killed, so no child
// outlives the call (except a Detached one, which is reaped when it ends).
// whileWaiting, when given, runs on the calling thread at least every 50 ms while the program runs
// (a batch run names the outputs of earlier files meanwhile).
[[nodiscard]] ProcessResult RunProcess(const ProcessRequest& request, const OutputHandler& onOutput = {},
                                       const CancelToken* cancel = nullptr,
                                       const std::function<void()>& whileWaiting = {});

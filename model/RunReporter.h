#pragma once
#include <cstdint>
#include <string>

class CancelToken;

// The one line a run logs for an input or output file it could not use:
// "<time stamp>: Error: <reason> <path>" and CR LF, e.g. reason "cannot read".
std::string FileFailedLine(const std::string& path, const std::string& reason);
// The reason every run gives for a ticked file in which no FASTA record was found (plain text, binary
// data, an empty file); the run goes on with the file as it always does (ReportIfNoFastaRecord,
// model/FastaProbe.h).
inline constexpr const char* NoFastaRecordReason = "found no FASTA record in";
// The reason every run gives for a ticked path that names no regular file (a FIFO, a device such as
// /dev/zero, a folder named like a FASTA file): such a file is never opened, so it cannot hold a run.
inline constexpr const char* NotRegularFileReason = "not a regular file";

// What a feature's Run tells its window: the one channel from a worker to a window. Qt-free: the
// window's job posts every call to the GUI thread in the order made; tests record the calls.
class RunReporter {
public:
    virtual ~RunReporter() = default;
    virtual void currentItem(int index) = 0;         // make a list item current (0-based)
    virtual void status(std::string text) = 0;       // status part 0; a "set", may be coalesced
    virtual void log(std::string text) = 0;          // appended to the log box as it is; never coalesced
    virtual void outputAdded(std::string path) = 0;  // appended unticked to the file list
    // How far the run is, for a progress bar or label; a "set", may be coalesced.
    virtual void progress(std::int64_t done, std::int64_t total) = 0;
    // A file the run could not use: logged as FileFailedLine; the run goes on with the next file.
    virtual void fileFailed(const std::string& path, const std::string& reason) { log(FileFailedLine(path, reason)); }
    // What the run has in hand inside a file (the record being read), for a detail box; a "set",
    // may be coalesced. Runs without such a detail never call it.
    virtual void detail(std::string) {}
    // A message the user must see in a box of its own (the window shows it in order with the rest).
    virtual void warning(std::string text) = 0;
    virtual bool cancelled() const = 0;  // checked between files and in long loops
    // The token behind cancelled(), for calls that wait inside (an external program); may be null.
    virtual const CancelToken* cancelToken() const { return nullptr; }
};

// The check every run makes before it reads a ticked file: a path that names no regular file gets the
// file-failure line with NotRegularFileReason and false (the run goes on with the next file). Judged
// without opening the file, so nothing blocks. A path that does not exist passes: reading it then
// fails, and the run says so as it does for any unreadable file.
[[nodiscard]] bool AcceptInputFile(const std::string& path, RunReporter& reporter);

// A reporter that drops everything: for callers that only want the files.
class SilentReporter : public RunReporter {
public:
    void currentItem(int) override {}
    void status(std::string) override {}
    void log(std::string) override {}
    void outputAdded(std::string) override {}
    void progress(std::int64_t, std::int64_t) override {}
    void warning(std::string) override {}
    bool cancelled() const override { return false; }
};

#pragma once
#include <cstdint>
#include <string>

#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"

class CancelToken;

// The one line a run logs for an input or output file it could not use:
// "<time stamp>: Error: <reason> <path>" and CR LF, e.g. reason "cannot read"; with a cause, the
// system's words for it follow the path: "...: Error: cannot write <path>: No space left on device".
std::string FileFailedLine(const std::string& path, const std::string& reason, const std::string& cause = {});
// The one line a run logs for a ticked file that was read but gave no output:
// "<time stamp>: No output: <reason> <path>" and CR LF, e.g. reason "no listed name is in".
std::string GaveNothingLine(const std::string& path, const std::string& reason);
// The reason every run gives for a ticked file in which no FASTA record was found (plain text, binary
// data, an empty file); the run goes on with the file as it always does (ReportIfNoFastaRecord,
// model/runs/FastaProbe.h).
inline constexpr const char* NoFastaRecordReason = "found no FASTA record in";
// The reason every run gives for a ticked path that names no regular file (a FIFO, a device such as
// /dev/zero, a folder named like a FASTA file) is NotRegularFileReason (model/files/FileHelpers.h): such
// a file is never opened, so it cannot hold a run.
// The reason of the "No output" line (GaveNothingLine) for a ticked file whose result holds no residue
// (ResidueLetters.h): its records are names alone, or nothing of their residues is left in the result.
inline constexpr const char* NoResidueReason = "found no residue in";
// The reason every run gives for a ticked file whose first block holds a NUL byte: binary data (a
// picture, an archive, a word-processor or UTF-16 file), never FASTA text, so it is not read at all.
inline constexpr const char* BinaryFileReason = "binary data, not FASTA text, in";
// The reason every run gives for a ticked file whose size or modification time differed at the end of
// its reading from the start: what was read is no state the file was ever in, so it gives no output.
inline constexpr const char* ChangedWhileReadReason = "changed while it was read";

// How a ticked file that did not work ended, for the run's ending (RunTally).
enum class FileEnd {
    Failed,       // it could not be read or used, or its output could not be written
    GaveNothing,  // it was read, but nothing of it went to an output
    Partly,       // it gave its output, not all of it: part of it was left unread (the reading rule),
                  // or it lacked some of what the output takes from every file (a concatenation's IDs)
};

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
    // A file the run could not use: logged as FileFailedLine and counted as failed in the run's ending;
    // the run goes on with the next file.
    virtual void fileFailed(const std::string& path, const std::string& reason) {
        log(FileFailedLine(path, reason));
        tally(path, FileEnd::Failed);
    }
    // A file that did not work, counted for the run's ending when the run logs its own line about it
    // (fileFailed logs and counts). Each path counts once however often it is named; its ending then
    // says how many of the ticked files failed or gave nothing.
    virtual void tally(const std::string& /*path*/, FileEnd /*end*/) {}
    // An output of the ticked file `input` that could not be written: logged as FileFailedLine for the
    // output, counted as a failure of the input (one count per input however many outputs failed).
    // why is the writer's Error(): "not a regular file <output>" for a name that holds no regular
    // file (which no writer opens), else "cannot write <output>: <why>" with the system's reason.
    void outputFailed(const std::string& input, const std::string& output, const std::string& why);
    // A ticked file that was read but gave no output (nothing matched, nothing was left): logged as
    // GaveNothingLine and counted for the run's ending; no empty output is written for it.
    void fileGaveNothing(const std::string& path, const std::string& reason) {
        log(GaveNothingLine(path, reason));
        tally(path, FileEnd::GaveNothing);
    }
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
// file-failure line with NotRegularFileReason and false (the run goes on with the next file), judged
// without opening it. A regular file whose first block holds a NUL byte is binary data and is refused
// the same way, with BinaryFileReason (that block is read without waiting, so nothing blocks). A path
// that does not exist passes: reading it then fails, and the run says so as it does for any
// unreadable file.
// The one way a run refuses an input: a run whose lines wait for the files before (OrderedOutputs)
// asks with its OrderedReporter or FileHandOver, which queue the line.
[[nodiscard]] bool AcceptInputFile(const std::string& path, RunReporter& reporter);

// What a run says about how the reading of a ticked file ended. A reading that failed gets the one
// failure line with its reason, ChangedWhileReadReason or "cannot read" (nothing when the run was
// cancelled), and false. A file that was read but not as its bytes would have it gets a warning for
// each way, counted as FileEnd::Partly, and true: a NUL or 0x1A byte that ended the text with more of
// the file after it (where, and how much was left unread), lines that end with CR alone (the whole
// text reads as one line).
[[nodiscard]] bool ReportRead(const std::string& path, const ReadResult& read, RunReporter& reporter);

// The same check for an output whose name a run knows before it works: a name that holds no regular
// file (a FIFO, a device, a folder) gets outputFailed's line and false, and the input counts as
// failed. Every writer refuses such a name anyway; a run whose own log would not name the output
// asks first (and saves the work).
[[nodiscard]] bool AcceptOutputFile(const std::string& input, const std::string& output, RunReporter& reporter);

// A reporter that drops everything but how often a file did not work: for callers that only want the
// files.
class SilentReporter : public RunReporter {
public:
    void tally(const std::string&, FileEnd) override { ++shortfalls; }
    int shortfalls = 0;
    void currentItem(int) override {}
    void status(std::string) override {}
    void log(std::string) override {}
    void outputAdded(std::string) override {}
    void progress(std::int64_t, std::int64_t) override {}
    void warning(std::string) override {}
    bool cancelled() const override { return false; }
};

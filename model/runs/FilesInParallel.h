#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/basics/Outcome.h"
#include "model/runs/RunReporter.h"

class OrderedOutputs;
class TextFileWriter;

// What the work on one file of a batch reports and puts in place, kept until the files before it are
// handed over (WorkFilesInParallel). The work calls it as it would the run's reporter and its
// OrderedOutputs; what it logs, counts and places reaches the run in the order of the files, so the
// log, the outputs and the ending are those of a run that took the files one after another. What is
// shown as it goes (current item, status, progress, detail) is a "set": the latest of each is shown
// while the run waits for this file, and when it is handed over.
class FileHandOver final : public RunReporter {
public:
    // run: the run's reporter, asked for its cancel; stopping: set when the batch ends early; direct:
    // the reporter to show the "sets" at once, for work on the run's own thread (else null).
    FileHandOver(const RunReporter& run, const std::atomic<bool>& stopping, RunReporter* direct);
    ~FileHandOver() override;

    void currentItem(int index) override;
    void status(std::string text) override;
    void progress(std::int64_t done, std::int64_t total) override;
    void detail(std::string text) override;
    void log(std::string text) override;
    void outputAdded(std::string path) override;
    void fileFailed(const std::string& path, const std::string& reason) override;
    void tally(const std::string& path, FileEnd end) override;
    void warning(std::string text) override;
    // The run's cancel (its token, read on any thread), or the batch stopping at an earlier file.
    bool cancelled() const override;
    const CancelToken* cancelToken() const override { return run_.cancelToken(); }

    // What OrderedOutputs takes, handed to it with the file. The text goes to the files now, on the
    // file's own thread; writers not handed over (a later file of a stopped run) discard their files.
    void Place(std::unique_ptr<TextFileWriter> writer, std::function<void(const Outcome& placed)> then);
    void PlaceTogether(std::vector<std::unique_ptr<TextFileWriter>> writers,
                       std::function<void(const Outcome& placed)> then);
    // The run ends with this file (it was cancelled inside it): nothing after it is handed over.
    void Stop() { stop_ = true; }

    // For WorkFilesInParallel, on the run's thread: shows what changed of the "sets" since last time;
    // hands the file over (its reports and outputs go to the queue, in order), once its work is done
    // and its last "sets" shown.
    void ShowNow(RunReporter& to);
    void HandTo(OrderedOutputs& outputs, RunReporter& to);
    bool Stopped() const { return stop_; }

private:
    struct Shown {
        std::optional<int> item;
        std::optional<std::string> status;
        std::optional<std::pair<std::int64_t, std::int64_t>> progress;
        std::optional<std::string> detail;
    };
    // A report or an output, replayed in order: to is the run's reporter behind the queue.
    using Step = std::function<void(OrderedOutputs& outputs, RunReporter& to)>;

    const RunReporter& run_;
    const std::atomic<bool>& stopping_;
    RunReporter* const direct_;
    std::mutex shownMutex_;
    Shown shown_;
    std::vector<Step> steps_;
    std::vector<std::vector<std::unique_ptr<TextFileWriter>>> placed_;
    bool stop_ = false;
};

// How many files a batch works on at once: the machine's threads, at most four (the disk, the sync
// of the outputs and the window have theirs).
std::size_t FileWorkerCount();

// Works on the files 0..count-1 of a batch, up to FileWorkerCount() at once: work(index, file) runs
// on a thread of its own and reports through file only. Each file is handed to outputs and reporter
// in the order of the files, a few per thread at most ahead of the oldest not handed over. The run's
// cancel is asked between files; a file that Stops, or a cancel, ends the batch: the files after it
// are not handed over (their outputs are discarded). Returns false when the batch ended so. An
// exception of work is thrown again here, on the run's thread, once the files before it are handed
// over.
[[nodiscard]] bool WorkFilesInParallel(std::size_t count, RunReporter& reporter, OrderedOutputs& outputs,
                                       const std::function<void(std::size_t index, FileHandOver& file)>& work);

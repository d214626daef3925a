#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/basics/Outcome.h"
#include "model/runs/RunReporter.h"

class TextFileWriter;

// Puts a batch run's finished outputs in place without waiting for the disk file by file. Every
// output is still on the disk before it takes its name, but outputs are synced in groups
// (TextFileWriter::SyncTogether): while one group is synced, the run writes the next files, and
// those form the next group. A group gathers outputs until it holds kGroupOutputs of them, or for
// kGroupWait after its first, or until someone waits for it (Finish, Place at inFlight): with
// thousands of small outputs a batch asks the disk for a sync a few times instead of once per file,
// and a sync that fails fails its group's outputs only.
//
// What the run reports about its files goes through the same queue, so that the reports come in the
// order of the files whatever their syncs do: the callbacks of Place, Run and Then run on the
// caller's thread, in the order they were handed over, from Collect, Place, Run and Finish. Outputs
// take their names in that order too (a later output to the same path wins, as it would one after
// another). A run that reports through OrderedReporter needs no Then of its own.
class OrderedOutputs {
public:
    // At most inFlight files wait for their sync at a time (each output holds one open, files placed
    // together one each); Place waits while that many do. The default stays well inside the usual
    // limit of 1,024 open files of a process.
    explicit OrderedOutputs(std::size_t inFlight = 512);
    // Finishes: every output handed over is placed and reported.
    ~OrderedOutputs();
    OrderedOutputs(const OrderedOutputs&) = delete;
    OrderedOutputs& operator=(const OrderedOutputs&) = delete;

    // Hands over a WholeOrNothing writer whose text is complete. Once its group is synced and it is
    // renamed, then(placed) runs: placed fails when any step failed (the path is then as it was), with
    // the failing writer's Error() as its why.
    void Place(std::unique_ptr<TextFileWriter> writer, std::function<void(const Outcome& placed)> then);
    // Files that belong together (TextFileWriter::CloseTogether): synced with the group, then put in
    // place together, or none of them.
    void PlaceTogether(std::vector<std::unique_ptr<TextFileWriter>> writers,
                       std::function<void(const Outcome& placed)> then);
    // The general form: background runs on a thread of the queue (what waits for the disk: checking
    // a finished file, copying it, removing a scratch folder), then on the caller's thread in order
    // (naming the file, reporting). Writers whose text background completed, returned by it, are
    // synced with the group before then runs (then closes them). Whatever both share, they capture.
    void Run(std::function<std::vector<TextFileWriter*>()> background, std::function<void()> then);
    // A report that runs after everything handed over before it.
    void Then(std::function<void()> report);
    // Runs the callbacks of the outputs placed by now, in order, without waiting.
    void Collect();
    // Waits for every output handed over and runs every remaining callback.
    void Finish();

private:
    struct Entry;
    void add(std::shared_ptr<Entry> entry);
    void workLoop();
    void syncLoop();
    void collect(bool wait);

    // How large a group grows before it is synced, and how long it waits for more.
    static constexpr std::size_t kGroupOutputs = 64;
    static constexpr std::chrono::milliseconds kGroupWait{25};

    const std::size_t inFlight_;
    std::mutex mutex_;
    std::condition_variable done_;                // an entry is done
    std::condition_variable waiting_;             // an entry waits for a thread
    std::deque<std::shared_ptr<Entry>> order_;    // everything handed over, not yet reported
    std::deque<std::shared_ptr<Entry>> toWork_;   // background work no thread took yet
    std::vector<std::shared_ptr<Entry>> toSync_;  // outputs waiting for the next group
    std::size_t unfinished_ = 0;  // the files of the outputs handed over and not yet synced
    std::size_t waitersForGroups_ = 0;  // callers waiting for entries to be done: sync at once
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::thread syncer_;
};

// The reporter of a run whose outputs go through OrderedOutputs: the lines, the outputs and the
// counts it reports wait in the queue behind the outputs handed over before them, so the log keeps
// the order of the files; what is shown as it goes (status, progress, current item) and whether the
// run is cancelled pass at once.
class OrderedReporter : public RunReporter {
public:
    OrderedReporter(RunReporter& reporter, OrderedOutputs& outputs) : reporter_(reporter), outputs_(outputs) {}

    void currentItem(int index) override { reporter_.currentItem(index); }
    void status(std::string text) override { reporter_.status(std::move(text)); }
    void progress(std::int64_t done, std::int64_t total) override { reporter_.progress(done, total); }
    void detail(std::string text) override { reporter_.detail(std::move(text)); }
    bool cancelled() const override { return reporter_.cancelled(); }
    const CancelToken* cancelToken() const override { return reporter_.cancelToken(); }

    // The queue may outlive this object (it finishes when it goes): what waits in it holds the
    // run's reporter, not this one.
    void log(std::string text) override {
        outputs_.Then([&to = reporter_, text = std::move(text)]() mutable { to.log(std::move(text)); });
    }
    void outputAdded(std::string path) override {
        outputs_.Then([&to = reporter_, path = std::move(path)]() mutable { to.outputAdded(std::move(path)); });
    }
    void fileFailed(const std::string& path, const std::string& reason) override {
        outputs_.Then([&to = reporter_, path, reason] { to.fileFailed(path, reason); });
    }
    void tally(const std::string& path, FileEnd end) override {
        outputs_.Then([&to = reporter_, path, end] { to.tally(path, end); });
    }
    void warning(std::string text) override {
        outputs_.Then([&to = reporter_, text = std::move(text)]() mutable { to.warning(std::move(text)); });
    }

private:
    RunReporter& reporter_;
    OrderedOutputs& outputs_;
};

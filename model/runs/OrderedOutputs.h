#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TextFileWriter;

// Puts a batch run's finished outputs in place without waiting for the disk file by file. Every
// output is still synced to the disk before it takes its name (TextFileWriter::Sync), but the syncs
// run on a few threads of their own, so that a file's sync overlaps with the work on the next files
// and several syncs share one journal commit: with thousands of small outputs, one sync after
// another would cost most of the run.
//
// What the run reports about its files goes through the same queue, so that the reports come in the
// order of the files whatever their syncs do: Place's and Then's callbacks run on the caller's
// thread, in the order they were handed over, from Collect, Place and Finish. Outputs take their
// names in that order too (a later output to the same path wins, as it would one after another).
class OrderedOutputs {
public:
    // At most inFlight outputs wait for their sync at a time; Place waits while that many do.
    explicit OrderedOutputs(std::size_t inFlight = 32);
    // Finishes: every output handed over is placed and reported.
    ~OrderedOutputs();
    OrderedOutputs(const OrderedOutputs&) = delete;
    OrderedOutputs& operator=(const OrderedOutputs&) = delete;

    // Hands over a WholeOrNothing writer whose text is complete. Once it is synced and renamed,
    // then(placed) runs: placed is false when any step failed (the path is then as it was).
    void Place(std::unique_ptr<TextFileWriter> writer, std::function<void(bool placed)> then);
    // The general form: background runs on a sync thread (what waits for the disk: checking a
    // finished file, syncing it, removing a scratch folder), then on the caller's thread in order
    // (naming the file, reporting). Whatever both share, they capture.
    void Run(std::function<void()> background, std::function<void()> then);
    // A report that runs after everything handed over before it.
    void Then(std::function<void()> report);
    // Runs the callbacks of the outputs placed by now, in order, without waiting.
    void Collect();
    // Waits for every output handed over and runs every remaining callback.
    void Finish();

private:
    struct Entry;
    void syncLoop();
    void collect(bool wait);

    const std::size_t inFlight_;
    std::mutex mutex_;
    std::condition_variable synced_;   // an entry's sync ended
    std::condition_variable waiting_;  // an entry waits for a sync thread
    std::deque<std::shared_ptr<Entry>> order_;    // everything handed over, not yet reported
    std::deque<std::shared_ptr<Entry>> toSync_;   // outputs no thread took yet
    std::size_t unsynced_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

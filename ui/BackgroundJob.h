#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/runs/RunReporter.h"
#include "model/runs/RunTally.h"

// Runs one Qt-free function on a worker thread: the one road from a run to its window. What the
// function reports, its result and its end reach the handlers on the GUI thread in the order they
// were sent, a batch at a time, at most every kDeliveryMilliseconds while reports keep coming (a run
// over thousands of files then changes its window ten times a second, not once per file: each change
// repaints its list, log and status, and more often took a batch of short external programs several
// percent longer; twenty times a second still cost an Align batch of small files one and a half
// milliseconds of the GUI thread's processor time per file).
// Within a batch, up to a warning, a result or the end (which nothing overtakes), only the last
// current item, status text, progress step and detail count, and the log texts arrive joined in one
// call (nothing is lost).
//
// Destroying the job cancels the function and lets go of it at once, without waiting: from then on
// nothing the worker sends is delivered (it is freed on the worker's thread), and the thread is joined
// off the GUI thread when the function returns. So closing a window never waits for a worker that is
// still inside a large file, and a worker never reaches a window that is gone; the function itself
// must therefore hold only what it owns (copies of its options, never the window). A window owns its
// jobs through one member declared last (JobGroup), never through a QObject parent.
// Why start or startWithResult gave false for a job that was not running: no worker thread could be
// made for it (the system's limit on threads or memory), so nothing started.
inline constexpr const char* kWorkerNotStartedReason = "cannot start a worker: the system allows no more threads";
// The status a window shows for it.
inline QString WorkerNotStartedStatus() {
    return QStringLiteral("Error: ") + QString::fromUtf8(kWorkerNotStartedReason);
}

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int)> currentItem;
        std::function<void(const std::string&)> status;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> outputAdded;
        std::function<void(std::int64_t done, std::int64_t total)> progress;
        std::function<void(const std::string&)> warning;
        std::function<void(bool cancelled)> finished;
        std::function<void(const std::string&)> detail;
    };
    using Work = std::function<void(RunReporter&)>;

    explicit BackgroundJob(Handlers handlers);
    ~BackgroundJob() override;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts the work; false when the previous run has not finished yet or no worker could start
    // (the work then never runs and no handler is called).
    [[nodiscard]] bool start(Work work);
    // Starts work that returns a value (R work(RunReporter&)); onResult(R) receives it on the GUI
    // thread after every report the work sent, exactly once, before the finished handler (for work
    // returning nothing, onResult() is called at that point). onResult stays on the GUI thread: what
    // it holds is never touched by the worker.
    template <class WorkFn, class OnResult>
    [[nodiscard]] bool startWithResult(WorkFn work, OnResult onResult);

    // For work that hands over values as it goes (one row per template): a function the work calls
    // on its thread; each value reaches onItem on the GUI thread in order with the reports. Made on
    // the GUI thread before start, for that run. Values sent after the job was destroyed are freed
    // on the worker's thread and never delivered.
    template <class T, class OnItem>
    std::function<void(T)> orderedSink(OnItem onItem);

    void cancel();
    bool cancelRequested() const;
    bool isRunning() const { return running_; }
    // Running, and its function has not returned yet: while its result and end are being handled (an
    // ending box), the work is done.
    bool atWork() const { return running_ && !resultDelivered_; }
    // The files of the current or last run that did not work, as its reporter was told.
    RunTally tally() const;

    // Waits up to `limit` for the workers of destroyed jobs to end; true when none is left. For the
    // end of the program and of a test, which must not remove what a cancelled worker still uses.
    static bool WaitForReleasedWorkers(std::chrono::milliseconds limit);

private:
    enum class Kind { CurrentItem, Status, Log, Output, Progress, Warning, Detail, Result, Item, Finished };
    struct Update {
        Kind kind;
        std::int64_t number = 0;  // the item index, the progress made, or the sink of an Item
        std::int64_t total = 0;   // the progress total
        std::string text;
        std::shared_ptr<void> value;  // Result, Item: the value handed over
    };
    struct Core;
    class Reporter;
    using Produce = std::function<std::shared_ptr<void>(RunReporter&)>;
    using Consume = std::function<void(std::shared_ptr<void>)>;

    [[nodiscard]] bool launch(Produce work, Consume onResult);
    int addSink(Consume onItem);
    static void Post(Core& core, Update update);
    void scheduleDrain();
    void drain();
    void deliver(std::vector<Update>& batch);

    Handlers handlers_;
    std::shared_ptr<Core> core_;  // shared with the worker, which outlives the job when let go
    std::thread thread_;
    bool running_ = false;
    bool resultDelivered_ = false;  // GUI thread only: the current run's result has been handed over
    Consume onResult_;              // GUI thread only: the current run's result handler
    std::vector<Consume> sinks_;    // GUI thread only: the current run's ordered sinks
    bool draining_ = false;         // GUI thread only
    bool drainSkipped_ = false;     // GUI thread only: a nested drain returned without delivering
    QElapsedTimer sinceDrain_;      // GUI thread only

public:
    static constexpr int kDeliveryMilliseconds = 100;
};

template <class WorkFn, class OnResult>
bool BackgroundJob::startWithResult(WorkFn work, OnResult onResult) {
    using Result = std::decay_t<std::invoke_result_t<WorkFn&, RunReporter&>>;
    return launch(
        [work = std::move(work)](RunReporter& reporter) mutable -> std::shared_ptr<void> {
            if constexpr (std::is_void_v<Result>) {
                work(reporter);
                return nullptr;
            } else {
                return std::make_shared<Result>(work(reporter));
            }
        },
        [onResult = std::move(onResult)](std::shared_ptr<void> value) mutable {
            if constexpr (std::is_void_v<Result>)
                onResult();
            else
                onResult(std::move(*std::static_pointer_cast<Result>(value)));
        });
}

template <class T, class OnItem>
std::function<void(T)> BackgroundJob::orderedSink(OnItem onItem) {
    const int sink = addSink([onItem = std::move(onItem)](std::shared_ptr<void> value) mutable {
        onItem(std::move(*std::static_pointer_cast<T>(value)));
    });
    return [core = core_, sink](T value) {
        Post(*core, {Kind::Item, sink, 0, {}, std::make_shared<T>(std::move(value))});
    };
}

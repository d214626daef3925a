#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/CancelToken.h"
#include "model/RunReporter.h"

// Runs one Qt-free function on a worker thread: the one road from a run to its window. What the
// function reports, its result and its end reach the handlers on the GUI thread in the order they
// were sent, a batch at a time, at most every kDeliveryMilliseconds while reports keep coming (a run
// over thousands of files then changes its window some twenty times a second, not once per file: each
// change repaints, and more often took a run of short external programs several percent longer).
// Within a batch, up to a warning, a result or the end (which nothing overtakes), only the last
// current item, status text, progress step and detail count, and the log texts arrive joined in one
// call (nothing is lost). Destroying the job cancels the function cooperatively and waits for it, so
// a window that owns its jobs never outlives them (nothing queued is delivered after that).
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

    explicit BackgroundJob(Handlers handlers, QObject* parent = nullptr);
    ~BackgroundJob() override;

    // Starts the work; false when the previous run has not finished yet.
    bool start(Work work);
    // Starts work that returns a value (R work(RunReporter&)); onResult(R) receives it on the GUI
    // thread after every report the work sent, exactly once, before the finished handler (for work
    // returning nothing, onResult() is called at that point).
    template <class WorkFn, class OnResult>
    bool startWithResult(WorkFn work, OnResult onResult);

    // For work that hands over values as it goes (one row per template): a function the work calls
    // on its thread; each value reaches onItem on the GUI thread in order with the reports. Made on
    // the GUI thread before start; values sent after the job is gone are dropped with it.
    template <class T, class OnItem>
    std::function<void(T)> orderedSink(OnItem onItem) {
        return [this, onItem = std::move(onItem)](T value) {
            auto held = std::make_shared<T>(std::move(value));
            post({Kind::Result, 0, 0, {}, [onItem, held] { onItem(std::move(*held)); }});
        };
    }

    void cancel();
    bool cancelRequested() const { return cancel_.cancelled(); }
    bool isRunning() const { return running_; }
    // Blocks until the worker thread has ended (its last reports may still be queued).
    void wait();

private:
    enum class Kind { CurrentItem, Status, Log, Output, Progress, Warning, Detail, Result, Finished };
    struct Update {
        Kind kind;
        std::int64_t number = 0;  // the item index, or the progress made
        std::int64_t total = 0;   // the progress total
        std::string text;
        std::function<void()> deliver;  // Result: hands the value to its handler
    };
    class Reporter;

    void post(Update update);
    void scheduleDrain();
    void drain();
    void deliver(std::vector<Update>& batch);

    Handlers handlers_;
    CancelToken cancel_;
    std::thread thread_;
    bool running_ = false;
    std::mutex mutex_;
    std::vector<Update> queue_;
    bool drainPending_ = false;
    bool draining_ = false;      // GUI thread only
    bool drainSkipped_ = false;  // GUI thread only: a nested drain returned without delivering
    QElapsedTimer sinceDrain_;  // GUI thread only

public:
    static constexpr int kDeliveryMilliseconds = 50;
};

template <class WorkFn, class OnResult>
bool BackgroundJob::startWithResult(WorkFn work, OnResult onResult) {
    return start([this, work = std::move(work), onResult = std::move(onResult)](RunReporter& reporter) {
        using Result = std::decay_t<std::invoke_result_t<WorkFn&, RunReporter&>>;
        if constexpr (std::is_void_v<Result>) {
            work(reporter);
            post({Kind::Result, 0, 0, {}, [onResult] { onResult(); }});
        } else {
            // The value travels in a shared holder because the queue copies its updates' functions.
            auto value = std::make_shared<Result>(work(reporter));
            post({Kind::Result, 0, 0, {}, [onResult, value] { onResult(std::move(*value)); }});
        }
    });
}

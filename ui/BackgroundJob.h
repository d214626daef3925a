#pragma once
#include <QObject>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/CancelToken.h"
#include "model/RunReporter.h"

// Runs one Qt-free function on a worker thread. What the function reports reaches the handlers on
// the GUI thread, in the order it was reported: consecutive status texts collapse to the last one,
// consecutive log texts arrive joined in one call (nothing is lost). Destroying the job cancels the
// function cooperatively and waits for it, so a window that owns its jobs never outlives them.
class BackgroundJob : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int)> currentItem;
        std::function<void(const std::string&)> status;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> outputAdded;
        std::function<void(bool cancelled)> finished;
    };
    using Work = std::function<void(RunReporter&)>;

    explicit BackgroundJob(Handlers handlers, QObject* parent = nullptr);
    ~BackgroundJob() override;

    // Starts the work; false when the previous run has not finished yet.
    bool start(Work work);
    void cancel();
    bool isRunning() const { return running_; }
    // Blocks until the worker thread has ended (its last reports may still be queued).
    void wait();

private:
    enum class Kind { CurrentItem, Status, Log, Output, Finished };
    struct Update {
        Kind kind;
        int index = 0;
        std::string text;
    };
    class Reporter;

    void post(Update update);
    void drain();

    Handlers handlers_;
    CancelToken cancel_;
    std::thread thread_;
    bool running_ = false;
    std::mutex mutex_;
    std::vector<Update> queue_;
    bool drainPending_ = false;
};

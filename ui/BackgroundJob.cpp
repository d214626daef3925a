#include "ui/BackgroundJob.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <list>
#include <mutex>

#include "model/basics/CancelToken.h"
#include "model/basics/TextCleaning.h"
#include "ui/WorkEndings.h"

// What the job shares with its worker. The worker holds it as long as it runs, so a job destroyed
// first leaves it behind with no job to deliver to.
struct BackgroundJob::Core {
    CancelToken cancel;
    std::mutex mutex;              // guards everything below
    BackgroundJob* job = nullptr;  // null once the job is gone: nothing is queued or delivered then
    std::vector<Update> queue;
    bool drainPending = false;
    RunTally tally;
    bool workerEnded = true;  // no worker, or its function has returned
};

namespace {
// Joins the threads of destroyed jobs once their functions have returned, off the GUI thread.
class ReleasedWorkers {
public:
    // Never destroyed: a worker still stuck at the end of the program (in a system call that never
    // returns) ends with the process, and must find this in place until then.
    static ReleasedWorkers& instance() {
        static auto* workers = new ReleasedWorkers;
        return *workers;
    }

    void adopt(std::thread thread, std::function<bool()> ended) {
        {
            std::lock_guard lock(mutex_);
            threads_.push_back({std::move(thread), std::move(ended)});
            if (!joiner_.joinable()) joiner_ = std::thread([this] { joinLoop(); });
        }
        changed_.notify_all();
    }

    // A released worker's function has returned: its thread can be joined.
    void workerEnded() {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }

    bool waitForAll(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return threads_.empty(); });
    }

private:
    struct Entry {
        std::thread thread;
        std::function<bool()> ended;
    };

    void joinLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return endedEntry() != threads_.end(); });
            const auto entry = endedEntry();
            std::thread thread = std::move(entry->thread);
            threads_.erase(entry);
            lock.unlock();
            thread.join();  // its function has returned: only its last steps are left
            lock.lock();
            changed_.notify_all();
        }
    }

    std::list<Entry>::iterator endedEntry() {
        return std::find_if(threads_.begin(), threads_.end(), [](const Entry& entry) { return entry.ended(); });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> threads_;
    std::thread joiner_;
};
}  // namespace

class BackgroundJob::Reporter : public RunReporter {
public:
    explicit Reporter(Core& core) : core_(core) {}
    void currentItem(int index) override { Post(core_, {Kind::CurrentItem, index}); }
    // What a window shows never carries a control byte (of a binary file, or of a name): each one
    // becomes U+FFFD here, on the one road from every run to its window.
    void status(std::string text) override { Post(core_, {Kind::Status, 0, 0, WithoutControlBytes(std::move(text))}); }
    void log(std::string text) override { Post(core_, {Kind::Log, 0, 0, WithoutControlBytes(std::move(text))}); }
    void outputAdded(std::string path) override { Post(core_, {Kind::Output, 0, 0, std::move(path)}); }
    void progress(std::int64_t done, std::int64_t total) override { Post(core_, {Kind::Progress, done, total}); }
    void warning(std::string text) override {
        Post(core_, {Kind::Warning, 0, 0, WithoutControlBytes(std::move(text))});
    }
    void detail(std::string text) override { Post(core_, {Kind::Detail, 0, 0, WithoutControlBytes(std::move(text))}); }
    void tally(const std::string& path, FileEnd end) override {
        std::lock_guard lock(core_.mutex);
        core_.tally.add(path, end);
    }
    bool cancelled() const override { return core_.cancel.cancelled(); }
    const CancelToken* cancelToken() const override { return &core_.cancel; }

private:
    Core& core_;
};

BackgroundJob::BackgroundJob(Handlers handlers) : handlers_(std::move(handlers)), core_(std::make_shared<Core>()) {
    core_->job = this;
}

BackgroundJob::~BackgroundJob() {
    core_->cancel.cancel();
    std::vector<Update> undelivered;
    bool ended = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->job = nullptr;
        undelivered.swap(core_->queue);
        ended = core_->workerEnded;
    }
    if (!thread_.joinable()) return;
    if (ended) {
        thread_.join();  // its function has returned: only its last steps are left
        return;
    }
    ReleasedWorkers::instance().adopt(std::move(thread_), [core = core_] {
        std::lock_guard lock(core->mutex);
        return core->workerEnded;
    });
}

bool BackgroundJob::start(Work work) {
    return launch(
        [work = std::move(work)](RunReporter& reporter) -> std::shared_ptr<void> {
            work(reporter);
            return nullptr;
        },
        {});
}

bool BackgroundJob::launch(Produce work, Consume onResult) {
    if (running_) return false;
    if (thread_.joinable()) thread_.join();  // a thread that has ended but whose end is still queued
    core_->cancel.reset();
    {
        std::lock_guard lock(core_->mutex);
        core_->tally = {};
        core_->workerEnded = false;
    }
    onResult_ = std::move(onResult);
    running_ = true;
    resultDelivered_ = false;
    const bool hasResult = static_cast<bool>(onResult_);
    thread_ = std::thread([core = core_, work = std::move(work), hasResult]() mutable {
        Reporter reporter(*core);
        std::shared_ptr<void> value = work(reporter);
        if (hasResult) Post(*core, {Kind::Result, 0, 0, {}, std::move(value)});
        Post(*core, {Kind::Finished});
        work = nullptr;  // what the function held goes before the job may join this thread
        bool released = false;
        {
            std::lock_guard lock(core->mutex);
            core->workerEnded = true;
            released = core->job == nullptr;
        }
        if (released) ReleasedWorkers::instance().workerEnded();
    });
    return true;
}

int BackgroundJob::addSink(Consume onItem) {
    sinks_.push_back(std::move(onItem));
    return static_cast<int>(sinks_.size()) - 1;
}

void BackgroundJob::cancel() { core_->cancel.cancel(); }

bool BackgroundJob::cancelRequested() const { return core_->cancel.cancelled(); }

RunTally BackgroundJob::tally() const {
    std::lock_guard lock(core_->mutex);
    return core_->tally;
}

bool BackgroundJob::WaitForReleasedWorkers(std::chrono::milliseconds limit) {
    return ReleasedWorkers::instance().waitForAll(limit);
}

void BackgroundJob::Post(Core& core, Update update) {
    std::unique_lock lock(core.mutex);
    if (!core.job) {
        lock.unlock();  // the job is gone: the update is freed here, on the worker's thread
        return;
    }
    // A status or progress step that follows one of its kind replaces it: a run reporting every
    // record never grows the queue faster than the GUI thread takes it.
    const bool replaces = update.kind == Kind::Status || update.kind == Kind::Progress || update.kind == Kind::Detail;
    if (replaces && !core.queue.empty() && core.queue.back().kind == update.kind) {
        core.queue.back() = std::move(update);
        return;
    }
    core.queue.push_back(std::move(update));
    if (core.drainPending) return;
    core.drainPending = true;
    // Under the lock: the job cannot be destroyed meanwhile, and its destruction removes the event.
    BackgroundJob* job = core.job;
    QMetaObject::invokeMethod(
        job, [job] { job->scheduleDrain(); }, Qt::QueuedConnection);
}

void BackgroundJob::scheduleDrain() {
    const qint64 since = sinceDrain_.isValid() ? sinceDrain_.elapsed() : kDeliveryMilliseconds;
    if (since >= kDeliveryMilliseconds)
        drain();
    else
        QTimer::singleShot(static_cast<int>(kDeliveryMilliseconds - since), this, [this] { drain(); });
}

void BackgroundJob::drain() {
    // A handler that opens a modal box runs a nested event loop, which may call drain again: that call
    // only notes it, and the outer one schedules the next batch once its own is delivered, so nothing
    // overtakes what is still being delivered.
    if (draining_) {
        drainSkipped_ = true;
        return;
    }
    draining_ = true;
    sinceDrain_.start();
    std::vector<Update> batch;
    {
        std::lock_guard lock(core_->mutex);
        batch.swap(core_->queue);
        core_->drainPending = false;
    }
    deliver(batch);
    draining_ = false;
    // What arrived while this batch was delivered waits for the next paced drain (already scheduled
    // by Post, unless a nested call swallowed it): a run faster than its window reaches it in a few
    // large batches, not in as many small ones as its window can take.
    if (drainSkipped_) {
        drainSkipped_ = false;
        scheduleDrain();
    }
}

void BackgroundJob::deliver(std::vector<Update>& batch) {
    // A warning, a result and the end are delivered where they stand: nothing is moved across them.
    const auto barrier = [](Kind kind) {
        return kind == Kind::Warning || kind == Kind::Result || kind == Kind::Item || kind == Kind::Finished;
    };
    // Marks the "set" reports that a later one of their kind replaces before the next barrier.
    std::vector<bool> replaced(batch.size(), false);
    {
        bool later[static_cast<int>(Kind::Finished) + 1] = {};
        for (size_t i = batch.size(); i-- > 0;) {
            const Kind kind = batch[i].kind;
            if (barrier(kind)) {
                std::fill(std::begin(later), std::end(later), false);
            } else if (kind == Kind::CurrentItem || kind == Kind::Status || kind == Kind::Progress ||
                       kind == Kind::Detail) {
                replaced[i] = later[static_cast<int>(kind)];
                later[static_cast<int>(kind)] = true;
            }
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        Update& update = batch[i];
        if (replaced[i]) continue;
        switch (update.kind) {
            case Kind::CurrentItem:
                if (handlers_.currentItem) handlers_.currentItem(static_cast<int>(update.number));
                break;
            case Kind::Status:
                if (handlers_.status) handlers_.status(update.text);
                break;
            case Kind::Progress:
                if (handlers_.progress) handlers_.progress(update.number, update.total);
                break;
            case Kind::Detail:
                if (handlers_.detail) handlers_.detail(update.text);
                break;
            case Kind::Log: {
                // Every log text up to the next barrier, in order, in one call.
                std::string joined = std::move(update.text);
                for (size_t j = i + 1; j < batch.size() && !barrier(batch[j].kind); ++j) {
                    if (batch[j].kind != Kind::Log) continue;
                    joined += batch[j].text;
                    replaced[j] = true;
                }
                if (handlers_.log) handlers_.log(joined);
                break;
            }
            case Kind::Output:
                if (handlers_.outputAdded) handlers_.outputAdded(update.text);
                break;
            case Kind::Warning:
                if (handlers_.warning) handlers_.warning(update.text);
                break;
            case Kind::Result:
                resultDelivered_ = true;
                emit WorkEndings::instance().ended();
                if (Consume onResult = std::exchange(onResult_, {})) onResult(std::move(update.value));
                break;
            case Kind::Item:
                if (update.number < static_cast<std::int64_t>(sinks_.size()))
                    sinks_[update.number](std::move(update.value));
                break;
            case Kind::Finished: {
                if (thread_.joinable()) thread_.join();  // the worker's last report: it is ending
                const bool wasAtWork = atWork();
                running_ = false;
                sinks_.clear();
                if (wasAtWork) emit WorkEndings::instance().ended();
                if (handlers_.finished) handlers_.finished(cancelRequested());
                break;
            }
        }
    }
}

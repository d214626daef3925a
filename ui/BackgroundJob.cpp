#include "ui/BackgroundJob.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <iterator>

class BackgroundJob::Reporter : public RunReporter {
public:
    explicit Reporter(BackgroundJob& job) : job_(job) {}
    void currentItem(int index) override { job_.post({Kind::CurrentItem, index}); }
    void status(std::string text) override { job_.post({Kind::Status, 0, 0, std::move(text)}); }
    void log(std::string text) override { job_.post({Kind::Log, 0, 0, std::move(text)}); }
    void outputAdded(std::string path) override { job_.post({Kind::Output, 0, 0, std::move(path)}); }
    void progress(std::int64_t done, std::int64_t total) override { job_.post({Kind::Progress, done, total}); }
    void warning(std::string text) override { job_.post({Kind::Warning, 0, 0, std::move(text)}); }
    void detail(std::string text) override { job_.post({Kind::Detail, 0, 0, std::move(text)}); }
    bool cancelled() const override { return job_.cancel_.cancelled(); }
    const CancelToken* cancelToken() const override { return &job_.cancel_; }

private:
    BackgroundJob& job_;
};

BackgroundJob::BackgroundJob(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {}

BackgroundJob::~BackgroundJob() {
    cancel();
    wait();
}

bool BackgroundJob::start(Work work) {
    if (running_) return false;
    wait();  // join a thread that has ended but whose end is still queued
    cancel_.reset();
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        Reporter reporter(*this);
        work(reporter);
        post({Kind::Finished});
    });
    return true;
}

void BackgroundJob::cancel() { cancel_.cancel(); }

void BackgroundJob::wait() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundJob::post(Update update) {
    std::lock_guard lock(mutex_);
    // A status or progress step that follows one of its kind replaces it: a run reporting every
    // record never grows the queue faster than the GUI thread takes it.
    const bool replaces = update.kind == Kind::Status || update.kind == Kind::Progress || update.kind == Kind::Detail;
    if (replaces && !queue_.empty() && queue_.back().kind == update.kind) {
        queue_.back() = std::move(update);
        return;
    }
    queue_.push_back(std::move(update));
    if (drainPending_) return;
    drainPending_ = true;
    QMetaObject::invokeMethod(this, [this] { scheduleDrain(); }, Qt::QueuedConnection);
}

void BackgroundJob::scheduleDrain() {
    const qint64 since = sinceDrain_.isValid() ? sinceDrain_.elapsed() : kDeliveryMilliseconds;
    if (since >= kDeliveryMilliseconds) drain();
    else QTimer::singleShot(static_cast<int>(kDeliveryMilliseconds - since), this, [this] { drain(); });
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
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        drainPending_ = false;
    }
    deliver(batch);
    draining_ = false;
    // What arrived while this batch was delivered waits for the next paced drain (already scheduled
    // by post, unless a nested call swallowed it): a run faster than its window reaches it in a few
    // large batches, not in as many small ones as its window can take.
    if (drainSkipped_) {
        drainSkipped_ = false;
        scheduleDrain();
    }
}

void BackgroundJob::deliver(std::vector<Update>& batch) {
    // A warning, a result and the end are delivered where they stand: nothing is moved across them.
    const auto barrier = [](Kind kind) { return kind == Kind::Warning || kind == Kind::Result || kind == Kind::Finished; };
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
                update.deliver();
                break;
            case Kind::Finished:
                wait();
                running_ = false;
                if (handlers_.finished) handlers_.finished(cancel_.cancelled());
                break;
        }
    }
}

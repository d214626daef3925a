#include "model/runs/OrderedOutputs.h"

#include <algorithm>

#include "model/files/TextFileWriter.h"

namespace {
// Syncs waiting in the kernel at once: enough for them to share journal commits, few enough for a
// shared machine.
constexpr std::size_t kSyncThreads = 8;
}  // namespace

struct OrderedOutputs::Entry {
    std::function<void()> background;  // empty for a report
    std::function<void()> then;
    bool done = false;  // background has run
};

OrderedOutputs::OrderedOutputs(std::size_t inFlight) : inFlight_(std::max<std::size_t>(inFlight, 1)) {}

OrderedOutputs::~OrderedOutputs() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void OrderedOutputs::Place(std::unique_ptr<TextFileWriter> writer, std::function<void(bool placed)> then) {
    struct Shared {
        std::unique_ptr<TextFileWriter> writer;
        bool synced = false;
    };
    auto shared = std::make_shared<Shared>();
    shared->writer = std::move(writer);
    Run([shared] { shared->synced = shared->writer->Sync(); },
        [shared, then = std::move(then)] {
            // A failed sync leaves the writer to remove its temporary file; the path stays as it was.
            const bool placed = shared->writer->Close() && shared->synced;
            shared->writer.reset();
            if (then) then(placed);
        });
}

void OrderedOutputs::Run(std::function<void()> background, std::function<void()> then) {
    auto entry = std::make_shared<Entry>();
    entry->background = std::move(background);
    entry->then = std::move(then);
    {
        std::unique_lock lock(mutex_);
        order_.push_back(entry);
        toSync_.push_back(entry);
        ++unsynced_;
        if (threads_.size() < std::min(kSyncThreads, inFlight_)) threads_.emplace_back([this] { syncLoop(); });
    }
    waiting_.notify_one();
    collect(false);
    std::unique_lock lock(mutex_);
    synced_.wait(lock, [this] { return unsynced_ < inFlight_; });
}

void OrderedOutputs::Then(std::function<void()> report) {
    auto entry = std::make_shared<Entry>();
    entry->then = std::move(report);
    entry->done = true;
    {
        std::lock_guard lock(mutex_);
        order_.push_back(std::move(entry));
    }
    collect(false);
}

void OrderedOutputs::Collect() { collect(false); }

void OrderedOutputs::Finish() { collect(true); }

void OrderedOutputs::collect(bool wait) {
    for (;;) {
        std::shared_ptr<Entry> front;
        {
            std::unique_lock lock(mutex_);
            if (order_.empty()) return;
            const auto ready = [this] { return order_.front()->done; };
            if (wait)
                synced_.wait(lock, ready);
            else if (!ready())
                return;
            front = std::move(order_.front());
            order_.pop_front();
        }
        if (front->then) front->then();
    }
}

void OrderedOutputs::syncLoop() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [this] { return stopping_ || !toSync_.empty(); });
            if (toSync_.empty()) return;
            entry = std::move(toSync_.front());
            toSync_.pop_front();
        }
        entry->background();
        {
            std::lock_guard lock(mutex_);
            entry->done = true;
            --unsynced_;
        }
        synced_.notify_all();
    }
}

#include "model/runs/OrderedOutputs.h"

#include <algorithm>

#include "model/files/TextFileWriter.h"

namespace {
// Threads for background work (checks and copies of external programs' outputs): enough to overlap
// with the run, few enough for a shared machine.
constexpr std::size_t kWorkThreads = 4;
}  // namespace

struct OrderedOutputs::Entry {
    std::function<std::vector<TextFileWriter*>()> background;  // empty when there is no work
    std::vector<TextFileWriter*> toSync;                       // what the group sync takes
    std::size_t files = 1;  // the open files it holds until its group is synced (inFlight counts them)
    std::function<void()> then;
    bool done = false;  // background has run and its writers are synced
};

OrderedOutputs::OrderedOutputs(std::size_t inFlight) : inFlight_(std::max<std::size_t>(inFlight, 1)) {}

OrderedOutputs::~OrderedOutputs() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : workers_) thread.join();
    if (syncer_.joinable()) syncer_.join();
}

void OrderedOutputs::Place(std::unique_ptr<TextFileWriter> writer, std::function<void(const Outcome& placed)> then) {
    std::vector<std::unique_ptr<TextFileWriter>> one;
    one.push_back(std::move(writer));
    PlaceTogether(std::move(one), std::move(then));
}

void OrderedOutputs::PlaceTogether(std::vector<std::unique_ptr<TextFileWriter>> writers,
                                   std::function<void(const Outcome& placed)> then) {
    auto entry = std::make_shared<Entry>();
    // The text goes to the files now, so that an output waiting for its group holds no buffer.
    for (const auto& writer : writers) {
        (void)writer->WriteOut();  // a failed write is seen again by the group sync, which fails the output
        entry->toSync.push_back(writer.get());
    }
    auto shared = std::make_shared<std::vector<std::unique_ptr<TextFileWriter>>>(std::move(writers));
    entry->then = [shared, then = std::move(then)] {
        std::vector<TextFileWriter*> files;
        for (const auto& writer : *shared) files.push_back(writer.get());
        // A writer that failed leaves its temporary file removed; every path stays as it was.
        const bool placed = files.size() == 1 ? files.front()->Close() : TextFileWriter::CloseTogether(files);
        std::string why = placed ? std::string() : TextFileWriter::ErrorOf(files);
        shared->clear();
        if (then) then(placed ? Outcome::Done() : Outcome::Failed(std::move(why)));
    };
    add(std::move(entry));
}

void OrderedOutputs::Run(std::function<std::vector<TextFileWriter*>()> background, std::function<void()> then) {
    auto entry = std::make_shared<Entry>();
    entry->background = std::move(background);
    entry->then = std::move(then);
    add(std::move(entry));
}

void OrderedOutputs::add(std::shared_ptr<Entry> entry) {
    {
        std::unique_lock lock(mutex_);
        order_.push_back(entry);
        entry->files = std::max<std::size_t>(entry->toSync.size(), 1);
        unfinished_ += entry->files;
        if (entry->background) {
            toWork_.push_back(std::move(entry));
            if (workers_.size() < std::min(kWorkThreads, inFlight_)) workers_.emplace_back([this] { workLoop(); });
        } else {
            toSync_.push_back(std::move(entry));
        }
        if (!syncer_.joinable()) syncer_ = std::thread([this] { syncLoop(); });
    }
    waiting_.notify_all();
    collect(false);
    std::unique_lock lock(mutex_);
    if (unfinished_ < inFlight_) return;
    ++waitersForGroups_;
    waiting_.notify_all();
    done_.wait(lock, [this] { return unfinished_ < inFlight_; });
    --waitersForGroups_;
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
            if (wait && !ready()) {
                ++waitersForGroups_;
                waiting_.notify_all();
                done_.wait(lock, ready);
                --waitersForGroups_;
            } else if (!ready()) {
                return;
            }
            front = std::move(order_.front());
            order_.pop_front();
        }
        if (front->then) front->then();
    }
}

void OrderedOutputs::workLoop() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [this] { return stopping_ || !toWork_.empty(); });
            if (toWork_.empty()) return;
            entry = std::move(toWork_.front());
            toWork_.pop_front();
        }
        entry->toSync = entry->background();
        {
            std::lock_guard lock(mutex_);
            toSync_.push_back(std::move(entry));
        }
        waiting_.notify_all();
    }
}

void OrderedOutputs::syncLoop() {
    for (;;) {
        // What came while the group before was synced, and what comes for a while after, forms the
        // next group (see kGroupOutputs and kGroupWait).
        std::vector<std::shared_ptr<Entry>> group;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [this] { return stopping_ || !toSync_.empty(); });
            if (toSync_.empty()) return;
            waiting_.wait_for(lock, kGroupWait, [this] {
                return stopping_ || waitersForGroups_ > 0 || toSync_.size() >= kGroupOutputs;
            });
            group.swap(toSync_);
        }
        std::vector<TextFileWriter*> writers;
        for (const auto& entry : group) writers.insert(writers.end(), entry->toSync.begin(), entry->toSync.end());
        TextFileWriter::SyncTogether(writers);
        {
            std::lock_guard lock(mutex_);
            for (const auto& entry : group) {
                entry->done = true;
                unfinished_ -= entry->files;
            }
        }
        done_.notify_all();
    }
}

#include "model/runs/FilesInParallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <thread>
#include <utility>

#include "model/basics/CancelToken.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/OrderedOutputs.h"

namespace {
constexpr std::size_t kMostFileWorkers = 4;
// Files done ahead of the oldest not handed over, per worker: enough that a long file does not idle
// the others, few enough that the outputs waiting (an open file each) stay a handful.
constexpr std::size_t kAheadPerWorker = 4;
// How often the run shows what the file it waits for is at.
constexpr std::chrono::milliseconds kShowEvery{100};
}  // namespace

FileHandOver::FileHandOver(const RunReporter& run, const std::atomic<bool>& stopping, RunReporter* direct)
    : run_(run), stopping_(stopping), direct_(direct) {}

FileHandOver::~FileHandOver() = default;

void FileHandOver::currentItem(int index) {
    if (direct_) return direct_->currentItem(index);
    std::lock_guard lock(shownMutex_);
    shown_.item = index;
}

void FileHandOver::status(std::string text) {
    if (direct_) return direct_->status(std::move(text));
    std::lock_guard lock(shownMutex_);
    shown_.status = std::move(text);
}

void FileHandOver::progress(std::int64_t done, std::int64_t total) {
    if (direct_) return direct_->progress(done, total);
    std::lock_guard lock(shownMutex_);
    shown_.progress.emplace(done, total);
}

void FileHandOver::detail(std::string text) {
    if (direct_) return direct_->detail(std::move(text));
    std::lock_guard lock(shownMutex_);
    shown_.detail = std::move(text);
}

void FileHandOver::log(std::string text) {
    steps_.push_back([text = std::move(text)](OrderedOutputs&, RunReporter& to) mutable { to.log(std::move(text)); });
}

void FileHandOver::outputAdded(std::string path) {
    steps_.push_back(
        [path = std::move(path)](OrderedOutputs&, RunReporter& to) mutable { to.outputAdded(std::move(path)); });
}

void FileHandOver::fileFailed(const std::string& path, const std::string& reason) {
    steps_.push_back([path, reason](OrderedOutputs&, RunReporter& to) { to.fileFailed(path, reason); });
}

void FileHandOver::tally(const std::string& path, FileEnd end) {
    steps_.push_back([path, end](OrderedOutputs&, RunReporter& to) { to.tally(path, end); });
}

void FileHandOver::warning(std::string text) {
    steps_.push_back(
        [text = std::move(text)](OrderedOutputs&, RunReporter& to) mutable { to.warning(std::move(text)); });
}

bool FileHandOver::cancelled() const {
    if (stopping_.load(std::memory_order_relaxed)) return true;
    if (direct_) return run_.cancelled();
    // On a worker thread only the token is asked: the run's own cancelled() belongs to its thread.
    const CancelToken* token = run_.cancelToken();
    return token && token->cancelled();
}

void FileHandOver::Place(std::unique_ptr<TextFileWriter> writer, std::function<void(const Outcome& placed)> then) {
    std::vector<std::unique_ptr<TextFileWriter>> one;
    one.push_back(std::move(writer));
    PlaceTogether(std::move(one), std::move(then));
}

void FileHandOver::PlaceTogether(std::vector<std::unique_ptr<TextFileWriter>> writers,
                                 std::function<void(const Outcome& placed)> then) {
    // A write that fails here is seen again by the sync and the close, which fail the output.
    for (const auto& writer : writers) (void)writer->WriteOut();
    const std::size_t at = placed_.size();
    placed_.push_back(std::move(writers));
    steps_.push_back([this, at, then = std::move(then)](OrderedOutputs& outputs, RunReporter&) mutable {
        outputs.PlaceTogether(std::move(placed_[at]), std::move(then));
    });
}

void FileHandOver::ShowNow(RunReporter& to) {
    Shown shown;
    {
        std::lock_guard lock(shownMutex_);
        std::swap(shown, shown_);
    }
    if (shown.item) to.currentItem(*shown.item);
    if (shown.status) to.status(std::move(*shown.status));
    if (shown.progress) to.progress(shown.progress->first, shown.progress->second);
    if (shown.detail) to.detail(std::move(*shown.detail));
}

void FileHandOver::HandTo(OrderedOutputs& outputs, RunReporter& to) {
    for (Step& step : steps_) step(outputs, to);
    steps_.clear();
}

std::size_t FileWorkerCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostFileWorkers);
}

namespace {
// The files being worked on: a ring of slots, one per file between the oldest not handed over and
// the newest taken.
class FileWorkers {
public:
    FileWorkers(std::size_t count, const RunReporter& run,
                const std::function<void(std::size_t, FileHandOver&)>& work, std::size_t threads)
        : count_(count), run_(run), work_(work), slots_(threads * kAheadPerWorker), alive_(threads) {
        for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
    }

    // Stops taking files and waits for those in hand; what was not handed over goes with its slot.
    ~FileWorkers() {
        stop();
        for (std::thread& thread : threads_) thread.join();
    }

    void stop() {
        stopping_.store(true);
        {
            std::lock_guard lock(mutex_);  // a thread between its check and its wait sees the flag
        }
        changed_.notify_all();
    }

    // Waits for the file at index (the oldest not handed over), showing what it is at meanwhile, and
    // takes it; none when no thread will work on it (the run was cancelled before it was taken). The
    // threads take no file after a cancel of the run's token.
    std::unique_ptr<FileHandOver> take(std::size_t index, RunReporter& reporter, std::exception_ptr& failure) {
        Slot& slot = slots_[index % slots_.size()];
        std::unique_lock lock(mutex_);
        while (!slot.done) {
            if (index >= next_ && alive_ == 0) return nullptr;
            changed_.wait_for(lock, kShowEvery);
            if (slot.file && !slot.done) {
                FileHandOver* file = slot.file.get();
                lock.unlock();
                file->ShowNow(reporter);
                lock.lock();
            }
        }
        std::unique_ptr<FileHandOver> file = std::move(slot.file);
        failure = std::exchange(slot.failure, nullptr);
        slot.done = false;
        handed_ = index + 1;
        lock.unlock();
        changed_.notify_all();
        return file;
    }

private:
    struct Slot {
        std::unique_ptr<FileHandOver> file;
        std::exception_ptr failure;
        bool done = false;
    };

    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || next_ >= count_ || next_ < handed_ + slots_.size(); });
            if (stopping_ || next_ >= count_ || tokenCancelled()) break;
            const std::size_t index = next_++;
            Slot& slot = slots_[index % slots_.size()];
            slot.file = std::make_unique<FileHandOver>(run_, stopping_, nullptr);
            FileHandOver& file = *slot.file;
            lock.unlock();
            std::exception_ptr failure;
            try {
                work_(index, file);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            slot.failure = failure;
            slot.done = true;
            changed_.notify_all();
        }
        --alive_;
        changed_.notify_all();
    }

    bool tokenCancelled() const {
        const CancelToken* token = run_.cancelToken();
        return token && token->cancelled();
    }

    const std::size_t count_;
    const RunReporter& run_;
    const std::function<void(std::size_t, FileHandOver&)>& work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t alive_;       // threads still taking files
    std::size_t next_ = 0;    // the next file a thread takes
    std::size_t handed_ = 0;  // files handed over
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};
}  // namespace

bool WorkFilesInParallel(std::size_t count, RunReporter& reporter, OrderedOutputs& outputs,
                         const std::function<void(std::size_t index, FileHandOver& file)>& work) {
    OrderedReporter ordered(reporter, outputs);
    const std::size_t threads = std::min(FileWorkerCount(), count);
    if (threads <= 1) {  // one file, or one thread: worked on here, shown as it goes
        const std::atomic<bool> stopping{false};
        for (std::size_t index = 0; index < count; ++index) {
            if (reporter.cancelled()) return false;
            FileHandOver file(reporter, stopping, &reporter);
            work(index, file);
            if (reporter.cancelled()) return false;  // as below: no file is handed over after a cancel
            file.HandTo(outputs, ordered);
            if (file.Stopped()) return false;
        }
        return true;
    }
    FileWorkers workers(count, reporter, work, threads);
    for (std::size_t index = 0; index < count; ++index) {
        std::exception_ptr failure;
        const std::unique_ptr<FileHandOver> file = workers.take(index, reporter, failure);
        if (failure) std::rethrow_exception(failure);
        if (!file) return false;
        // After a cancel no file is handed over, even one whose work was done: the run ends at the file
        // the user saw.
        file->ShowNow(reporter);
        if (reporter.cancelled()) return false;
        file->HandTo(outputs, ordered);
        if (file->Stopped()) return false;
    }
    return true;
}

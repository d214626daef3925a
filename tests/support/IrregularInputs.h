#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/IrregularPaths.h"
#include "support/RecordingReporter.h"

// How a run over irregular inputs ended.
enum class RunEnding { ByItself, AfterCancel, Never };

// Runs the run on a worker. When it has not ended by itself within `alone`, it is cancelled, and it
// must end within a second of that. A run still going then is stuck for good: the FIFO of inputs,
// when given, is released so the test can end, and if even that does not end it the test program
// stops rather than hang.
inline RunEnding RunWithDeadline(const std::function<void(RunReporter&)>& run, TokenReporter& reporter,
                                 std::chrono::milliseconds alone, const IrregularInputs* inputs = nullptr) {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread worker([&] {
        run(reporter);
        const std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    RunEnding ending = RunEnding::ByItself;
    if (!changed.wait_for(lock, alone, [&] { return done; })) {
        reporter.token.cancel();
        ending = changed.wait_for(lock, std::chrono::seconds(1), [&] { return done; }) ? RunEnding::AfterCancel
                                                                                       : RunEnding::Never;
        for (int attempt = 0; attempt < 100 && !done; ++attempt) {
            lock.unlock();
            if (inputs) inputs->releaseFifoReaders();
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
        }
        if (!done) {
            std::fputs("a run never ended, even cancelled (and with its FIFO released)\n", stderr);
            std::abort();
        }
    }
    lock.unlock();
    worker.join();
    return ending;
}

// How often the log says that path is not a regular file.
inline int NotRegularLines(const std::string& log, const std::string& path) {
    return Occurrences(log, ": Error: " + std::string(NotRegularFileReason) + " " + path + "\r\n");
}

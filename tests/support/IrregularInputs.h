#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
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
                                 std::chrono::milliseconds alone, const std::function<void()>& release);
inline RunEnding RunWithDeadline(const std::function<void(RunReporter&)>& run, TokenReporter& reporter,
                                 std::chrono::milliseconds alone, const IrregularInputs* inputs = nullptr) {
    return RunWithDeadline(run, reporter, alone, [inputs] {
        if (inputs) inputs->releaseFifoReaders();
    });
}

// The same, with what releases a run stuck on FIFOs of its own.
inline RunEnding RunWithDeadline(const std::function<void(RunReporter&)>& run, TokenReporter& reporter,
                                 std::chrono::milliseconds alone, const std::function<void()>& release) {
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
            if (release) release();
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

// Output names that hold no regular file of their own, planted where a run writes for a good file:
// a FIFO (a writer that opened it would wait for a reader for ever) and a symbolic link to a file
// elsewhere (a writer that followed it would replace that file, on a shared folder another's).
enum class OutputKind { Fifo, LinkElsewhere };

// The regular files below folder, by path relative to it, with their bytes (scratch folders and
// temporary files, whose names begin with '.', left out).
inline std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder); it != decltype(it)(); ++it) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_symlink() && it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            files[std::filesystem::relative(it->path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// Plants the kind at each of the paths; the files the links point at are made in elsewhere, holding
// "another's file". False when one cannot be made.
inline bool PlantOutputs(OutputKind kind, const std::vector<std::string>& paths, const std::string& elsewhere) {
    int n = 0;
    for (const std::string& path : paths) {
        if (kind == OutputKind::Fifo) {
            if (::mkfifo(path.c_str(), 0600) != 0) return false;
            continue;
        }
        const std::string target = elsewhere + "/" + std::to_string(n++) + ".fasta";
        std::ofstream(target, std::ios::binary) << "another's file";
        std::error_code error;
        std::filesystem::create_symlink(target, path, error);
        if (error) return false;
    }
    return true;
}

// Lets a writer that did open one of the FIFOs go on: a reader comes and goes.
inline void ReleaseFifoWriters(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

// What must hold of one planted name after a run: a FIFO is still there, untouched; a link is
// replaced by the output the run gives (`expected`, its bytes). Empty when it holds, else what did not.
inline std::string CheckPlantedOutput(OutputKind kind, const std::string& path, const std::string& expected) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return path + " is gone";
    if (kind == OutputKind::Fifo) return S_ISFIFO(info.st_mode) ? std::string() : path + " is no longer a FIFO";
    if (!S_ISREG(info.st_mode)) return path + " is not the output: still a link, or something else";
    std::ifstream in(path, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != expected)
        return path + " does not hold the run's output";
    return {};
}

// Whether a line of the log names one of the paths as a failure (an error, or the run's "Failed!"):
// a run refuses the first output name it cannot write, and may not come to the others.
inline bool FailureLineNamesOneOf(const std::string& log, const std::vector<std::string>& paths) {
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string_view line(log.data() + start, end - start);
        const bool failure =
            line.find("rror") != std::string_view::npos || line.find("Failed") != std::string_view::npos;
        for (const std::string& path : paths)
            if (failure && line.find(path) != std::string_view::npos) return true;
        start = end + 1;
    }
    return false;
}

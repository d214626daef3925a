/*
 * Writes text to a file on a worker thread through a one-slot hand-off: Write blocks until the
 * slot is empty and fills it, run takes the slot and writes it outside the lock, and Close lets
 * run drain the slot before joining and closing the file.
 */
#include "model/BackgroundFileWriter.h"

BackgroundFileWriter::BackgroundFileWriter(const std::string& path) : file_(path), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() { Close(); }

void BackgroundFileWriter::Write(std::string& text) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasWaiting_; });
    // The swap hands the caller back the slot's old, already cleared string, so buffers are reused
    // rather than reallocated.
    waiting_.swap(text);
    text.clear();
    hasWaiting_ = true;
    changed_.notify_all();
}

bool BackgroundFileWriter::Close() {
    {
        std::unique_lock lock(mutex_);
        if (closed_) return ok_;
        closing_ = true;
        changed_.notify_all();
    }
    thread_.join();
    ok_ = file_.Close();
    closed_ = true;
    return ok_;
}

void BackgroundFileWriter::run() {
    std::string writing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return hasWaiting_ || closing_; });
            // The slot is checked before closing_, so text handed over before Close still reaches
            // the file.
            if (!hasWaiting_) return;
            writing.swap(waiting_);
            hasWaiting_ = false;
            changed_.notify_all();
        }
        file_.Write(writing);
        writing.clear();
    }
}

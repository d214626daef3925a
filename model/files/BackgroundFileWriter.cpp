#include "model/files/BackgroundFileWriter.h"

BackgroundFileWriter::BackgroundFileWriter(const std::string& path, TextFileWriter::Target target)
    : file_(std::make_unique<TextFileWriter>(path, target)) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    // The file goes as TextFileWriter lets it go: a WholeOrNothing file that was not closed is dropped.
    if (!closed_) stopThread();
}

void BackgroundFileWriter::Write(std::string& text) {
    // The thread starts with the second chunk: a file of one chunk (most small outputs of a batch)
    // is written by the caller at Close, with no thread to start and join.
    if (!thread_.joinable()) {
        if (!hasWaiting_) {
            waiting_.swap(text);
            text.clear();
            hasWaiting_ = true;
            return;
        }
        thread_ = std::thread([this] { run(); });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasWaiting_; });
    waiting_.swap(text);
    text.clear();
    hasWaiting_ = true;
    changed_.notify_all();
}

void BackgroundFileWriter::stopThread() {
    if (!thread_.joinable()) {  // a single chunk at most, never handed to a thread
        if (hasWaiting_) file_->Write(waiting_);
        waiting_.clear();
        hasWaiting_ = false;
        return;
    }
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

bool BackgroundFileWriter::Close() {
    if (closed_) return ok_;
    stopThread();
    ok_ = file_->Close();
    closed_ = true;
    return ok_;
}

void BackgroundFileWriter::Discard() {
    if (closed_) return;
    stopThread();
    file_->Discard();
    ok_ = false;
    closed_ = true;
}

std::unique_ptr<TextFileWriter> BackgroundFileWriter::Release() {
    if (closed_) return nullptr;
    stopThread();
    closed_ = true;
    return std::move(file_);
}

void BackgroundFileWriter::run() {
    std::string writing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return hasWaiting_ || closing_; });
            if (!hasWaiting_) return;
            writing.swap(waiting_);
            hasWaiting_ = false;
            changed_.notify_all();
        }
        file_->Write(writing);
        writing.clear();
    }
}

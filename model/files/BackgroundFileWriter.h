#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "model/files/TextFileWriter.h"

// Writes a file on a thread of its own, so that producing the next chunk of a large output and
// writing the previous one overlap. One chunk waits at a time; buffers are swapped, not copied, and
// come back empty with their capacity for the next chunk. The thread starts with the second chunk,
// so that a file of one chunk costs no thread. The target is that of TextFileWriter: a WholeOrNothing
// file (the default) appears only on a good Close, an InPlace one is created at once.
class BackgroundFileWriter {
public:
    explicit BackgroundFileWriter(const std::string& path,
                                  TextFileWriter::Target target = TextFileWriter::Target::WholeOrNothing);
    // Without Close, a WholeOrNothing file is dropped and an InPlace one keeps what was written.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Hands the text over to be written; the caller's variable comes back empty. Waits while the
    // chunk before is still waiting.
    void Write(std::string& text);
    // Writes what is left, closes the file; true when every byte was written.
    [[nodiscard]] bool Close();
    // Stops writing as TextFileWriter::Discard does (a WholeOrNothing file leaves nothing behind).
    void Discard();
    // Writes what is left and hands the writer over unclosed (to be placed with others, as
    // OrderedOutputs does); this object is then done.
    [[nodiscard]] std::unique_ptr<TextFileWriter> Release();

private:
    void run();
    void stopThread();

    std::unique_ptr<TextFileWriter> file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_;
    bool hasWaiting_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool ok_ = false;
    std::thread thread_;  // started by the second Write
};

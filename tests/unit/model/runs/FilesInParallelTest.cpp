#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/files/TextFileWriter.h"
#include "model/runs/FilesInParallel.h"
#include "model/runs/OrderedOutputs.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
using namespace std::chrono_literals;

// Waits until done holds, at most a few seconds: a test that would hang fails instead.
template <class Done>
bool WaitFor(Done done) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

std::size_t FilesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Each file writes out<i>.fasta and logs "<i>" when its output is placed.
void WriteAndPlace(TempFolder& temp, std::size_t index, FileHandOver& file, RunReporter& reporter) {
    file.currentItem(static_cast<int>(index));
    const std::string path = temp.file("out" + std::to_string(index) + ".fasta");
    auto writer = std::make_unique<TextFileWriter>(path, TextFileWriter::Target::WholeOrNothing);
    writer->Write(">s" + std::to_string(index) + "\r\nACGT\r\n");
    file.log("work " + std::to_string(index) + "\n");
    file.Place(std::move(writer), [&reporter, index](const Outcome& placed) {
        reporter.log((placed ? "placed " : "failed ") + std::to_string(index) + "\n");
    });
}
}  // namespace

// Files are worked on at once and finish in any order, but what each reports, and its output, reaches
// the run in the order of the files: here the first file finishes last.
TEST(FilesInParallel, ReportsAndOutputsComeInTheOrderOfTheFiles) {
    TempFolder temp;
    RecordingReporter reporter;
    constexpr std::size_t kFiles = 40;
    std::atomic<std::size_t> finished{0};
    const bool together = FileWorkerCount() > 1;
    bool whole = false;
    {
        OrderedOutputs outputs;
        whole = WorkFilesInParallel(kFiles, reporter, outputs, [&](std::size_t index, FileHandOver& file) {
            // With threads to spare, the first file waits until a later one is done.
            if (index == 0 && together) {
                EXPECT_TRUE(WaitFor([&] { return finished.load() > 0; }));
            }
            WriteAndPlace(temp, index, file, reporter);
            ++finished;
        });
        outputs.Finish();
    }
    EXPECT_TRUE(whole);
    std::string expected;
    for (std::size_t i = 0; i < kFiles; ++i)
        expected += "work " + std::to_string(i) + "\nplaced " + std::to_string(i) + "\n";
    EXPECT_EQ(reporter.logText, expected);
    ASSERT_EQ(reporter.items.size(), kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) EXPECT_EQ(reporter.items[i], static_cast<int>(i));
    EXPECT_EQ(FilesIn(temp.path()), kFiles);
}

// A file that stops the batch (a cancel inside it) is its last: nothing of a later file is reported,
// and the outputs the other threads wrote for later files are discarded, temporary files and all.
// The same holds when the run's cancel comes between two files.
TEST(FilesInParallel, AStopOrACancelEndsTheBatchAtItsFile) {
    struct Case {
        const char* name;
        bool stopInsideFile;
    };
    for (const Case& c : {Case{"a file stops", true}, Case{"the run is cancelled", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        // Cancels the token as the run makes file 5 current, that is while it waits for it.
        class CancelAtFive : public TokenReporter {
        public:
            void currentItem(int index) override {
                TokenReporter::currentItem(index);
                if (index == 5 && cancelAtFive) token.cancel();
            }
            bool cancelAtFive = false;
        } reporter;
        reporter.cancelAtFive = !c.stopInsideFile;
        bool whole = true;
        {
            OrderedOutputs outputs;
            whole = WorkFilesInParallel(30, reporter, outputs, [&](std::size_t index, FileHandOver& file) {
                if (c.stopInsideFile && index == 5) return file.Stop();
                WriteAndPlace(temp, index, file, reporter);
            });
            outputs.Finish();
        }
        EXPECT_FALSE(whole);
        std::string expected;
        for (std::size_t i = 0; i < 5; ++i)
            expected += "work " + std::to_string(i) + "\nplaced " + std::to_string(i) + "\n";
        EXPECT_EQ(reporter.logText, expected);
        EXPECT_EQ(FilesIn(temp.path()), 5u);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(std::filesystem::exists(temp.file("out" + std::to_string(i) + ".fasta")));
    }
}

// What a file shows as it goes reaches the window while the run waits for that file, not only once it
// is done: a long file shows its status and progress.
TEST(FilesInParallel, TheFileTheRunWaitsForShowsItsStatusMeanwhile) {
    class Watching : public RecordingReporter {
    public:
        void status(std::string text) override {
            if (text == "reading 0") seen = true;
            RecordingReporter::status(std::move(text));
        }
        std::atomic<bool> seen{false};
    } reporter;
    bool shownWhileWorking = false;
    OrderedOutputs outputs;
    const bool whole = WorkFilesInParallel(3, reporter, outputs, [&](std::size_t index, FileHandOver& file) {
        file.status("reading " + std::to_string(index));
        if (index == 0) shownWhileWorking = WaitFor([&] { return reporter.seen.load(); });
    });
    outputs.Finish();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(shownWhileWorking);
    EXPECT_EQ(reporter.statuses.back(), "reading 2");
}

// An exception of a file's work reaches the run's thread once the files before it are handed over;
// the files after it are not.
TEST(FilesInParallel, AFailureOfAFileIsThrownOnTheRunsThreadInItsPlace) {
    RecordingReporter reporter;
    OrderedOutputs outputs;
    EXPECT_THROW(
        {
            (void)WorkFilesInParallel(20, reporter, outputs, [&](std::size_t index, FileHandOver& file) {
                if (index == 3) throw std::runtime_error("no memory");
                file.log(std::to_string(index) + " ");
            });
        },
        std::runtime_error);
    outputs.Finish();
    EXPECT_EQ(reporter.logText, "0 1 2 ");
}

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramInfo.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/JobGroup.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

TEST(Foundation, MainWindowShowsVersionInStatusPartZero) {
    MainWindow window;
    window.show();
    EXPECT_EQ(window.size(), QSize(800, 450));
    auto* status = Unit<PartStatusBar>(&window, "状态条1");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->part(0), QString::fromUtf8(VersionText));
}

TEST(Foundation, WorkerLogLinesArriveCompleteAndInOrder) {
    std::string received;
    int statusCalls = 0;
    bool finished = false;
    BackgroundJob job({.currentItem = {},
                       .status = [&](const std::string&) { ++statusCalls; },
                       .log = [&](const std::string& text) { received += text; },
                       .outputAdded = {},
                       .finished = [&](bool) { finished = true; }});
    ASSERT_TRUE(job.start([](RunReporter& reporter) {
        for (int i = 0; i < 10000; ++i) {
            reporter.log(std::to_string(i) + "\r\n");
            reporter.status("line " + std::to_string(i));
        }
    }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    std::string expected;
    for (int i = 0; i < 10000; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(received, expected);
    EXPECT_GE(statusCalls, 1);
}

// Progress, a warning, the result and the end arrive in the order sent: the result after every report
// before it, exactly once, and before the end; the last progress step is never dropped.
TEST(Foundation, ResultFollowsEveryReportSentBeforeIt) {
    std::vector<std::string> events;
    std::int64_t lastDone = -1;
    bool finished = false;
    BackgroundJob job({.log = [&](const std::string& text) { events.push_back("log " + text); },
                       .progress =
                           [&](std::int64_t done, std::int64_t total) {
                               EXPECT_GT(done, lastDone);
                               EXPECT_EQ(total, 10000);
                               lastDone = done;
                               if (events.empty() || events.back() != "progress") events.push_back("progress");
                           },
                       .warning = [&](const std::string& text) { events.push_back("warning " + text); },
                       .finished =
                           [&](bool cancelled) {
                               events.push_back(cancelled ? "cancelled" : "finished");
                               finished = true;
                           }});
    int results = 0;
    ASSERT_TRUE(job.startWithResult(
        [](RunReporter& reporter) {
            for (int i = 1; i <= 10000; ++i) reporter.progress(i, 10000);
            reporter.warning("careful");
            reporter.log("done\r\n");
            return std::string("the result");
        },
        [&](std::string result) {
            ++results;
            EXPECT_EQ(lastDone, 10000);
            events.push_back(result);
        }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_EQ(results, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"progress", "warning careful", "log done\r\n", "the result", "finished"}));
}

// What a run shows reaches the window without control bytes (a binary file's, or a name's): each is
// shown as U+FFFD in the log, the status, the detail and a warning, while an output's path is handed on
// as it is.
TEST(Foundation, ShownTextsCarryNoControlBytes) {
    std::vector<std::string> shown;
    std::string output;
    bool finished = false;
    BackgroundJob job({.status = [&](const std::string& text) { shown.push_back(text); },
                       .log = [&](const std::string& text) { shown.push_back(text); },
                       .outputAdded = [&](const std::string& path) { output = path; },
                       .warning = [&](const std::string& text) { shown.push_back(text); },
                       .finished = [&](bool) { finished = true; },
                       .detail = [&](const std::string& text) { shown.push_back(text); }});
    ASSERT_TRUE(job.start([](RunReporter& reporter) {
        reporter.status(std::string("s\0", 2));
        reporter.log("l\x1B[2J\r\n");
        reporter.detail("d\x07");
        reporter.warning("w\x1A");
        reporter.outputAdded("/tmp/o\x01.fasta");
    }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"s\xEF\xBF\xBD", "l\xEF\xBF\xBD[2J\r\n", "d\xEF\xBF\xBD", "w\xEF\xBF\xBD"}));
    EXPECT_EQ(output, "/tmp/o\x01.fasta");
}

// A run over thousands of files reports each file (current item, status, log line, output): the window
// gets them in batches, so it moves its current item once per batch, not once per file, while every
// output and log line still arrives, in order, and the last current item is the last file.
TEST(Foundation, PerFileReportsArriveInBatches) {
    constexpr int kFiles = 20000;
    std::vector<int> currents;
    std::vector<std::string> outputs;
    std::string log;
    std::string status;
    bool finished = false;
    BackgroundJob job({.currentItem = [&](int index) { currents.push_back(index); },
                       .status = [&](const std::string& text) { status = text; },
                       .log = [&](const std::string& text) { log += text; },
                       .outputAdded = [&](const std::string& path) { outputs.push_back(path); },
                       .finished = [&](bool) { finished = true; }});
    ASSERT_TRUE(job.start([](RunReporter& reporter) {
        for (int i = 0; i < kFiles; ++i) {
            reporter.currentItem(i);
            reporter.status("File: " + std::to_string(i));
            reporter.log(std::to_string(i) + "\r\n");
            reporter.outputAdded(std::to_string(i));
        }
    }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kFiles));
    std::string expectedLog;
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(outputs[static_cast<size_t>(i)], std::to_string(i));
        expectedLog += std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(log, expectedLog);
    EXPECT_EQ(status, "File: " + std::to_string(kFiles - 1));
    ASSERT_FALSE(currents.empty());
    EXPECT_EQ(currents.back(), kFiles - 1);
    EXPECT_LT(currents.size(), static_cast<size_t>(kFiles / 10));  // batches of files, not single files
}

// The record in hand: a run may report it for every record; the box ends on the last one, which
// arrives before what the run sent after it.
TEST(Foundation, DetailsCollapseButTheLastArrivesInOrder) {
    std::vector<std::string> events;
    bool finished = false;
    BackgroundJob job({.log = [&](const std::string& text) { events.push_back("log " + text); },
                       .finished = [&](bool) { finished = true; },
                       .detail =
                           [&](const std::string& text) {
                               if (events.empty() || !events.back().starts_with("detail")) events.push_back("detail");
                               events.back() = "detail " + text;
                           }});
    ASSERT_TRUE(job.start([](RunReporter& reporter) {
        for (int i = 1; i <= 10000; ++i) reporter.detail(">r" + std::to_string(i));
        reporter.log("done\r\n");
    }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_EQ(events, (std::vector<std::string>{"detail >r10000", "log done\r\n"}));
}

// Destroying a job never waits for its worker: a worker deep in a file that has not seen the cancel
// yet is let go, nothing it sends afterwards reaches the handlers, and its thread is joined once its
// function returns.
TEST(Foundation, DestroyingAJobLetsGoOfItsWorkerWithoutWaiting) {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    int delivered = 0;
    auto job = std::make_unique<BackgroundJob>(BackgroundJob::Handlers{.log = [&](const std::string&) { ++delivered; },
                                                                       .finished = [&](bool) { ++delivered; }});
    ASSERT_TRUE(job->start([&](RunReporter& reporter) {
        started = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        reporter.log("late\r\n");
        returned = true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    job.reset();
    EXPECT_FALSE(returned.load());  // the destruction did not wait for the worker
    release = true;
    EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(10)));
    EXPECT_TRUE(returned.load());
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// A stopped side job that has not seen its cancel yet (a reader deep in a large file) holds up neither
// the window nor the next job: the next one starts, ends and hands over its result meanwhile, and the
// stopped one's result is never applied.
TEST(Foundation, AStoppedSideJobNeverHoldsUpTheNextOne) {
    std::atomic<bool> release{false};
    std::atomic<bool> stoppedReturned{false};
    std::vector<std::string> applied;
    {
        JobGroup jobs{nullptr};  // no window: nothing to ask about
        const int stopped = jobs.start(
            [&](RunReporter&) {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                stoppedReturned = true;
                return std::string("stopped");
            },
            [&](const std::string& value) { applied.push_back(value); });
        jobs.cancel(stopped);
        const int next = jobs.start([](RunReporter&) { return std::string("next"); },
                                    [&](const std::string& value) { applied.push_back(value); });
        ASSERT_TRUE(WaitUntil([&] { return !jobs.running(next); }));
        EXPECT_EQ(applied, std::vector<std::string>{"next"});
        EXPECT_FALSE(stoppedReturned.load());
        EXPECT_TRUE(jobs.running(stopped));
    }  // the group goes with the stopped job still at work: it is let go
    release = true;
    EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(applied, std::vector<std::string>{"next"});
}

// The files a run names through its reporter reach its job's tally, each once, and a new run starts
// with an empty one.
TEST(Foundation, TheJobTalliesTheFilesItsRunNames) {
    bool finished = false;
    BackgroundJob job({.finished = [&](bool) { finished = true; }});
    ASSERT_TRUE(job.start([](RunReporter& reporter) {
        reporter.fileFailed("/a.fas", "cannot read");
        reporter.fileGaveNothing("/b.fas", "no listed name is in");
        reporter.outputFailed("/a.fas", "/a.out", "No space left on device");
    }));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    const RunTally tally = job.tally();
    ASSERT_EQ(tally.size(), 2u);
    EXPECT_EQ(tally.failedCount(), 1u);
    EXPECT_EQ(tally.files()[1], (std::pair<std::string, FileEnd>{"/b.fas", FileEnd::GaveNothing}));
    finished = false;
    ASSERT_TRUE(job.start([](RunReporter&) {}));
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_TRUE(job.tally().empty());
}

TEST(Foundation, StubbedMessageBoxRecordsTextAndTitle) {
    ScopedDialogStub dialogs;
    ShowMessage(nullptr, "Translation completed!", "Info:");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "Translation completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
}

TEST(Foundation, RegistryOpensByTitleWithModality) {
    auto& registry = WindowRegistry::instance();
    registry.add("Corvidane::TestWindow", [](QWidget* owner) {
        auto* w = new QWidget(owner);
        w->setWindowTitle("Corvidane::TestWindow");
        return w;
    });
    QWidget owner;
    QWidget* first = registry.open("Corvidane::TestWindow", &owner);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(registry.open("Corvidane::TestWindow", &owner), first);  // one instance, raised
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QPointer<QWidget> seen;
    registry.setModalHook([&](QWidget* w) {
        seen = w;
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        w->close();
    });
    EXPECT_EQ(registry.open("Corvidane::TestWindow", &owner, Modality::Modal), nullptr);
    EXPECT_FALSE(seen.isNull() && seen->isVisible());
    registry.setModalHook({});
    EXPECT_EQ(registry.open("Corvidane::Missing", &owner), nullptr);
}

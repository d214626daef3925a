#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/files/TextFileWriter.h"
#include "model/runs/OrderedOutputs.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace {
std::unique_ptr<TextFileWriter> Written(const std::string& path, const std::string& text) {
    auto writer = std::make_unique<TextFileWriter>(path);
    writer->Write(text);
    return writer;
}
}  // namespace

// Outputs are synced on other threads, but their reports, and the reports handed over between them,
// come in the order given; an output that cannot take its name says so and stops nothing else; of
// two outputs to one path the later one wins, as it would one after another.
TEST(OrderedOutputs, ReportsComeInOrderAndEveryOutputIsWholeOrAbsent) {
    TempFolder temp;
    std::filesystem::create_directory(temp.file("blocked.fasta"));  // a folder under the name
    std::vector<std::string> reports;
    {
        OrderedOutputs outputs(4);  // fewer at a time than handed over: Place waits for room
        for (int i = 0; i < 40; ++i) {
            const std::string path = temp.file("out" + std::to_string(i) + ".fasta");
            outputs.Place(Written(path, std::string(1000 + i, 'A')), [&reports, i](const Outcome& placed) {
                reports.push_back((placed ? "placed " : "failed ") + std::to_string(i));
            });
            if (i % 10 == 0) outputs.Then([&reports, i] { reports.push_back("note " + std::to_string(i)); });
        }
        outputs.Place(Written(temp.file("blocked.fasta"), "x"),
                      [&](const Outcome& placed) { reports.push_back(placed ? "placed blocked" : "failed blocked"); });
        outputs.Place(Written(temp.file("same.fasta"), "first"), [&](const Outcome&) { reports.push_back("same 1"); });
        outputs.Place(Written(temp.file("same.fasta"), "second"), [&](const Outcome&) { reports.push_back("same 2"); });
        outputs.Finish();
        std::vector<std::string> expected;
        for (int i = 0; i < 40; ++i) {
            expected.push_back("placed " + std::to_string(i));
            if (i % 10 == 0) expected.push_back("note " + std::to_string(i));
        }
        expected.insert(expected.end(), {"failed blocked", "same 1", "same 2"});
        EXPECT_EQ(reports, expected);
        outputs.Then([&reports] { reports.push_back("after finish"); });  // nothing waits: runs at once
        EXPECT_EQ(reports.back(), "after finish");
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadBytes(temp.file("out" + std::to_string(i) + ".fasta")), std::string(1000 + i, 'A'));
    EXPECT_EQ(ReadBytes(temp.file("same.fasta")), "second");
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("blocked.fasta")));
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 42);
}

// Outputs left when the queue goes (a run that stops early) are still placed and reported.
TEST(OrderedOutputs, OutputsHandedOverArePlacedWhenTheQueueGoes) {
    TempFolder temp;
    int placed = 0;
    {
        OrderedOutputs outputs;
        for (int i = 0; i < 5; ++i)
            outputs.Place(Written(temp.file(std::to_string(i)), "x"), [&](const Outcome& ok) { placed += ok ? 1 : 0; });
    }
    EXPECT_EQ(placed, 5);
    EXPECT_EQ(ReadBytes(temp.file("4")), "x");
}

// Work of any kind (a check and a copy of an external program's output) runs off the caller's
// thread; what follows it runs on the caller's thread in the order handed over, reports between.
TEST(OrderedOutputs, BackgroundWorkRunsElsewhereAndItsFollowUpInOrder) {
    const auto caller = std::this_thread::get_id();
    std::vector<std::string> reports;
    std::atomic<int> onCaller = 0;
    {
        OrderedOutputs outputs(3);
        for (int i = 0; i < 12; ++i) {
            outputs.Run(
                [&onCaller, caller, i] {
                    if (std::this_thread::get_id() == caller) ++onCaller;
                    std::this_thread::sleep_for(std::chrono::milliseconds((12 - i) % 4));  // finish out of order
                    return std::vector<TextFileWriter*>{};
                },
                [&reports, &onCaller, caller, i] {
                    if (std::this_thread::get_id() != caller) --onCaller;
                    reports.push_back("run " + std::to_string(i));
                });
            if (i % 4 == 0) outputs.Then([&reports, i] { reports.push_back("note " + std::to_string(i)); });
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back("run " + std::to_string(i));
        if (i % 4 == 0) expected.push_back("note " + std::to_string(i));
    }
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(onCaller, 0);
}

// Outputs synced in groups, on two file systems at once: a writer whose data the disk did not take
// (a full disk) fails alone and its older file stays; every other output of the group, on either
// file system, takes its name whole, and nothing temporary is left.
TEST(OrderedOutputs, AnOutputTheDiskDoesNotTakeFailsAloneInItsGroup) {
    SmallDisk disk(64 << 10);
    SKIP_WITHOUT_SMALL_DISK(disk);
    TempFolder temp;
    const std::string big = disk.file("big.fasta");
    TempFolder::WriteFile(big, "older");
    const std::vector<std::pair<std::string, std::string>> outputs = {{temp.file("a.fasta"), ">a\r\nAC\r\n"},
                                                                      {disk.file("small.fasta"), ">s\r\nGT\r\n"},
                                                                      {big, std::string((1 << 20) + 1, 'A')},
                                                                      {temp.file("b.fasta"), ">b\r\nTT\r\n"}};
    std::vector<std::string> reports;
    {
        OrderedOutputs queue;
        for (const auto& [path, text] : outputs)
            queue.Place(Written(path, text), [&reports, path](const Outcome& placed) {
                reports.push_back((placed ? "placed " : "failed: " + placed.why() + " ") + path);
            });
    }
    EXPECT_EQ(reports,
              (std::vector<std::string>{"placed " + temp.file("a.fasta"), "placed " + disk.file("small.fasta"),
                                        "failed: No space left on device " + big, "placed " + temp.file("b.fasta")}));
    EXPECT_EQ(ReadBytes(big), "older");
    for (const auto& [path, text] : outputs) {
        if (path == big) continue;
        EXPECT_EQ(ReadBytes(path), text) << path;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 2);
}

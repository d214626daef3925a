#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/files/Leftovers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The id of a process that ran and ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

const auto kLongAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
}  // namespace

// What no owner holds any more goes once it was left alone for a while, files and scratch folders
// alike, whatever process id its name carries (one that ended, 1, this one's from an earlier start);
// what an owner holds (its lock, whichever namespace the owner lives in) stays, and so do this
// process's own leftovers, anything just written and anything not named as the program's own.
TEST(Leftovers, WhatNoOwnerHoldsGoesWhenARunWritesThere) {
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string held = folder.write("held.fasta", "an output being replaced");
    struct Entry {
        std::string name;
        enum Kind { File, Folder, OldLinkOfHeld } kind;
        bool old;
        bool locked;  // its owner holds it
        bool stays;
    };
    const Entry entries[] = {
        {".corvidane-" + ended + "-3.part", Entry::File, true, false, false},
        {".corvidane-" + ended + "-4.old", Entry::File, true, false, false},
        {".corvidane-" + ended + "-aligner-run-Ab12Cd", Entry::Folder, true, false, false},
        {".corvidane-1-5.part", Entry::File, true, false, false},               // process 1 always runs
        {".corvidane-1-codeml-run-Xy34Zw", Entry::Folder, true, false, false},  // a container's first start
        {".corvidane-" + self + "-6.part", Entry::File, true, false, false},    // an earlier process of this id
        {".corvidane-" + ended + "-7.part", Entry::File, false, false, true},   // written just now
        {".corvidane-" + ended + "-8.part", Entry::File, true, true, true},     // its owner writes it
        {".corvidane-" + ended + "-nonhomolog-Qw56Er", Entry::Folder, true, true, true},
        {".corvidane-" + ended + "-9.old", Entry::OldLinkOfHeld, true, false, true},  // the file's lock is held
        {LeftoverPrefix() + "10.part", Entry::File, true, false, true},               // this process's own
        {"aligner-run-" + ended + "-Ab12Cd", Entry::Folder, true, false, true},       // a folder of the user's
        {".corvidane-x-11.part", Entry::File, true, false, true},
        {"g.fasta", Entry::File, true, false, true},
    };
    std::vector<int> locks;
    const int heldLock = OpenLockedLeftover(held);  // as CloseTogether holds an output it replaces
    ASSERT_GE(heldLock, 0);
    fs::last_write_time(held, kLongAgo);
    for (const Entry& e : entries) {
        const std::string path = folder.file(e.name);
        if (e.kind == Entry::Folder) {
            folder.write(e.name + "/result.mlc", "lnL");
            fs::last_write_time(path + "/result.mlc", e.old ? kLongAgo : fs::file_time_type::clock::now());
        } else if (e.kind == Entry::OldLinkOfHeld) {
            fs::create_hard_link(held, path);
        } else {
            folder.write(e.name, "x");
        }
        if (e.old) fs::last_write_time(path, kLongAgo);
        if (e.locked) locks.push_back(OpenLockedLeftover(path));
    }
    for (const int lock : locks) ASSERT_GE(lock, 0);
    // A writer placing an output there, and a scratch folder made there, each look once.
    {
        TextFileWriter out(folder.file("g.aa.fasta"));
        out.Write(">g\r\nM\r\n");
        ASSERT_TRUE(out.Close());
        const ScratchFolder scratch(folder.path(), "aligner-run");
        ASSERT_TRUE(scratch.ok());
        EXPECT_TRUE(fs::path(scratch.path()).filename().string().starts_with(LeftoverPrefix() + "aligner-run-"));
    }
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(folder.file(e.name)), e.stays) << e.name;
    EXPECT_EQ(ReadBytes(folder.file("g.aa.fasta")), ">g\r\nM\r\n");

    // Once their owners let go, what they held goes too; the file a link named stays under its name.
    for (const int lock : locks) ::close(lock);
    ::close(heldLock);
    EXPECT_EQ(RemoveDeadLeftovers(folder.path()), 3);
    EXPECT_EQ(ReadBytes(held), "an output being replaced");
    EXPECT_TRUE(fs::exists(folder.file(LeftoverPrefix() + "10.part")));
}

// A leftover too young to judge when a run first wrote into its folder is judged on a later run there
// once it may be; a folder whose leftovers were all judged is not looked at again.
TEST(Leftovers, OneTooYoungAtTheFirstLookIsJudgedOnALaterRun) {
    TempFolder folder;
    const std::string young = folder.write(".corvidane-" + std::to_string(EndedProcess()) + "-1.part", "x");
    RemoveDeadLeftoversOnce(folder.path());
    EXPECT_TRUE(fs::exists(young));
    RemoveDeadLeftoversOnce(folder.path());  // still young: nothing to look at again
    EXPECT_TRUE(fs::exists(young));
    fs::last_write_time(young, kLongAgo);
    RemoveDeadLeftoversOnce(folder.path());
    EXPECT_FALSE(fs::exists(young));

    const std::string later = folder.write(".corvidane-1-2.part", "x");
    fs::last_write_time(later, kLongAgo);
    RemoveDeadLeftoversOnce(folder.path());
    EXPECT_TRUE(fs::exists(later)) << "the folder was looked at again though nothing young was left there";
}

// What the test below starts this test program again for, as process 1 of a PID namespace of its
// own: a scratch folder made in the folder named in the environment, its path written to "ready",
// held until standard input ends or the process is killed.
TEST(LeftoversHelper, DISABLED_HoldsAScratchFolder) {
    const char* work = std::getenv("CORVIDANE_LEFTOVERS_TEST_FOLDER");
    if (!work) GTEST_SKIP() << "started only by Leftovers.ALiveOwnerInAnotherPidNamespaceKeepsItsScratchFolder";
    const ScratchFolder held(work, "held");
    ASSERT_TRUE(held.ok());
    std::ofstream(std::string(work) + "/ready.txt") << held.path();
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
}

// A live instance in another PID namespace (a sandboxed or containerised copy on the same work
// folder, here process 1 of its own namespace) keeps its scratch folder however long it works; once
// it is killed, the folder goes with the next look, though process 1 always runs here.
TEST(Leftovers, ALiveOwnerInAnotherPidNamespaceKeepsItsScratchFolder) {
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no /usr/bin/unshare here to make a PID namespace";
    TempFolder work;
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::setenv("CORVIDANE_LEFTOVERS_TEST_FOLDER", work.path().c_str(), 1), 0);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl("/usr/bin/unshare", "unshare", "--pid", "--fork", "--kill-child", self.c_str(),
                "--gtest_also_run_disabled_tests", "--gtest_filter=LeftoversHelper.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::unsetenv("CORVIDANE_LEFTOVERS_TEST_FOLDER");
    ::close(input[0]);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    bool ended = false;
    // The helper says where its folder is once it holds it.
    const auto ready = [&] { return !ReadBytes(work.file("ready.txt")).empty(); };
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (ended || !ready()) {
        ::close(input[1]);
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        GTEST_SKIP() << "no PID namespace could be made here (unshare --pid needs root)";
    }
    const std::string held = ReadBytes(work.file("ready.txt"));
    EXPECT_TRUE(fs::path(held).filename().string().starts_with(".corvidane-1-")) << held;
    ASSERT_TRUE(fs::is_directory(held)) << held;

    // Long left alone, its owner still at work in the other namespace: it stays.
    fs::last_write_time(held, kLongAgo);
    EXPECT_EQ(RemoveDeadLeftovers(work.path()), 0);
    EXPECT_TRUE(fs::is_directory(held));

    // Killed, its owner leaves the folder behind, and nothing holds it any more.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(input[1]);
    int lock = -1;
    while ((lock = OpenLockedLeftover(held)) < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(lock, 0) << "the killed owner's lock was never released";
    ::close(lock);
    fs::last_write_time(held, kLongAgo);
    EXPECT_EQ(RemoveDeadLeftovers(work.path()), 1);
    EXPECT_FALSE(fs::exists(held));
}

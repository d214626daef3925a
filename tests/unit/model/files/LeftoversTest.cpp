#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "model/files/Leftovers.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
// The id of a process that ran and ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
}  // namespace

// What processes that no longer run left in a folder goes, files and scratch folders alike, once
// it was left alone for a while; what a running process (this one, or another) holds stays, and so
// does anything not named as the program's own.
TEST(Leftovers, ThoseOfEndedProcessesGoWhenARunWritesThere) {
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    struct Entry {
        std::string name;
        bool folder;
        bool old;
        bool stays;
    };
    const Entry entries[] = {
        {".corvidane-" + ended + "-3.part", false, true, false},
        {".corvidane-" + ended + "-4.old", false, true, false},
        {".corvidane-" + ended + "-aligner-run-Ab12Cd", true, true, false},
        {".corvidane-" + ended + "-5.part", false, false, true},  // written just now: maybe another machine's
        {".corvidane-" + running + "-6.part", false, true, true},
        {".corvidane-" + running + "-codeml-run-Xy34Zw", true, true, true},
        {"aligner-run-" + ended + "-Ab12Cd", true, true, true},  // a folder of the user's
        {".corvidane-x-7.part", false, true, true},
        {"g.fasta", false, true, true},
    };
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const Entry& e : entries) {
        if (e.folder) {
            folder.write(e.name + "/result.mlc", "lnL");
            fs::last_write_time(folder.file(e.name + "/result.mlc"),
                                e.old ? longAgo : fs::file_time_type::clock::now());
        } else {
            folder.write(e.name, "x");
        }
        if (e.old) fs::last_write_time(folder.file(e.name), longAgo);
    }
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
    EXPECT_EQ(RemoveDeadLeftovers(folder.path()), 0);
}

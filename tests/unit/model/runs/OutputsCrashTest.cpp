#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "batch/filter/CodonRun.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs whose outputs are synced in groups, over the .fas files of a folder: one output a file, and
// three placed together.
const std::map<std::string, std::function<void(const BatchItems&, RunReporter&)>>& GroupedRuns() {
    static const std::map<std::string, std::function<void(const BatchItems&, RunReporter&)>> runs = {
        {"dna2aa",
         [](const BatchItems& items, RunReporter& r) {
             TranslateFiles({items, 0}, r);
         }},
        {"codon", [](const BatchItems& items, RunReporter& r) { ExtractCodonPositions({items}, r); }},
    };
    return runs;
}

BatchItems InputsOf(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".fas") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    BatchItems items;
    for (const std::string& path : paths) items.push_back({static_cast<int>(items.size()), path});
    return items;
}

// Gene files of a few dozen records, the same every time.
void WriteGeneFiles(const TempFolder& folder, int files) {
    std::mt19937 random(7);
    for (int f = 0; f < files; ++f) {
        std::string text;
        for (int r = 0; r < 20; ++r) {
            text += ">gene" + std::to_string(f) + "_" + std::to_string(r) + "\n";
            for (int b = 0; b < 300; ++b) text += "ACGT"[random() & 3];
            text += "\n";
        }
        char name[32];
        std::snprintf(name, sizeof name, "g%05d.fas", f);
        folder.write(name, text);
    }
}

// The outputs of a folder (what is not an input and no leftover), by name, with their bytes.
std::map<std::string, std::string> Outputs(const std::string& folder) {
    std::map<std::string, std::string> outputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".fas" && !name.starts_with(".")) outputs[name] = ReadBytes(entry.path());
    }
    return outputs;
}

int Leftovers(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".corvidane-") ? 1 : 0;
    return count;
}

bool Exited(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

}  // namespace

// What the test below starts this test program again for: the run named in the environment over
// the folder named there, until it is killed.
TEST(OutputsCrashHelper, DISABLED_RunsOverTheFolder) {
    const char* run = std::getenv("CORVIDANE_CRASH_TEST_RUN");
    const char* folder = std::getenv("CORVIDANE_CRASH_TEST_FOLDER");
    if (!run || !folder) GTEST_SKIP() << "started only by OutputsCrash";
    SilentReporter reporter;
    GroupedRuns().at(run)(InputsOf(folder), reporter);
}

// A run killed (SIGKILL) while its outputs are being synced and named in groups leaves every
// output either as it was (an older output), or absent, or the new one whole: never empty, never cut
// short. Its temporary files stay until a later run writes into the folder once they are old enough.
TEST(OutputsCrash, AKilledRunLeavesEachOutputOldOrNewAndWhole) {
    constexpr int kFiles = 400;
    for (const auto& [run, go] : GroupedRuns()) {
        SCOPED_TRACE(run);
        // What the run gives, from a run that was not killed.
        TempFolder reference;
        WriteGeneFiles(reference, kFiles);
        SilentReporter quiet;
        go(InputsOf(reference.path()), quiet);
        const std::map<std::string, std::string> fresh = Outputs(reference.path());
        ASSERT_EQ(quiet.shortfalls, 0);
        ASSERT_GE(fresh.size(), static_cast<std::size_t>(kFiles));

        // The same inputs with older outputs under every name.
        TempFolder folder;
        WriteGeneFiles(folder, kFiles);
        for (const auto& [name, bytes] : fresh) folder.write(name, ">older\r\nMKV\r\n");

        ASSERT_EQ(::setenv("CORVIDANE_CRASH_TEST_RUN", run.c_str(), 1), 0);
        ASSERT_EQ(::setenv("CORVIDANE_CRASH_TEST_FOLDER", folder.path().c_str(), 1), 0);
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                    "--gtest_filter=OutputsCrashHelper.*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::unsetenv("CORVIDANE_CRASH_TEST_RUN");
        ::unsetenv("CORVIDANE_CRASH_TEST_FOLDER");
        ASSERT_GT(child, 0);
        // Killed once some outputs have their new content, while the next groups are on their way.
        const auto newOnes = [&] {
            int count = 0;
            for (const auto& [name, bytes] : fresh)
                if (fs::file_size(folder.file(name)) == bytes.size() && ++count > kFiles / 10) return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!newOnes() && std::chrono::steady_clock::now() < deadline && !Exited(child))
            std::this_thread::sleep_for(2ms);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        int old = 0, renewed = 0;
        for (const auto& [name, bytes] : fresh) {
            const std::string path = folder.file(name);
            if (!fs::exists(path)) continue;
            const std::string now = ReadBytes(path);
            if (now == ">older\r\nMKV\r\n") {
                ++old;
            } else {
                EXPECT_EQ(now.size(), bytes.size()) << name << " is neither the older output nor the new one";
                EXPECT_TRUE(now == bytes) << name << " is neither the older output nor the new one";
                ++renewed;
            }
        }
        EXPECT_GT(renewed, 0);
        EXPECT_GT(old, 0) << "the run ended before it was killed: nothing was seen in the middle";

        // Once they are old enough, the killed run's temporary files go when a run writes there.
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with(".corvidane-")) fs::last_write_time(entry.path(), longAgo);
        SilentReporter again;
        go(InputsOf(folder.path()), again);
        EXPECT_EQ(again.shortfalls, 0);
        EXPECT_EQ(Outputs(folder.path()), fresh);
        EXPECT_EQ(Leftovers(folder.path()), 0);
    }
}

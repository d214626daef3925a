#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/files/ScratchFolder.h"
#include "support/BatchRuns.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/RefusingFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGenes = ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n";
constexpr const char* kProteins = ">a x\nMKFG*\n>b y\nMKFG*\n";

// The line of the log that names a path below folder as a failure, with the reason after it.
bool NamesTheFailure(const std::string& log, const std::string& folder, const std::string& reason) {
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        const std::size_t at = line.find(folder + "/");
        if (at != std::string::npos && line.find(": " + reason, at) != std::string::npos &&
            (line.find("Error") != std::string::npos || line.find("Failed") != std::string::npos))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// An output that cannot be written says the system's reason after the output's path, for every batch
// run that writes one: a full disk, a read-only file system, a folder without write permission. The
// ticked file counts as failed and no part-written file is left.
TEST(FailureReasons, EveryRunSaysWhyItsOutputCouldNotBeWritten) {
    for (const RefusalCondition& condition : kRefusalConditions) {
        SCOPED_TRACE(condition.what);
        const std::size_t runs = BatchRuns({}, "", {}).size();
        std::size_t writing = 0;  // the runs that write an output for the file
        for (std::size_t r = 0; r < runs; ++r) {
            RefusingFolder folder(condition.kind);
            if (const std::string why = folder.unavailable(); !why.empty())
                GTEST_SKIP() << "no small tmpfs could be mounted here (it needs root): " << why;
            const std::string genes = folder.write("genes.fas", kGenes);
            const std::string proteins = folder.write("genes.aa.fas", kProteins);
            const BatchRun run = BatchRuns({{0, genes}}, folder.path(), {{0, proteins, genes}})[r];
            SCOPED_TRACE(run.run);

            // What the run writes where it can: a run that writes no file for it says nothing here.
            TempFolder writable;
            const std::string writableGenes = writable.write("genes.fas", kGenes);
            RecordingReporter reference;
            BatchRuns({{0, writableGenes}}, writable.path(),
                      {{0, writable.write("genes.aa.fas", kProteins), writableGenes}})[r]
                .go(reference);
            if (std::distance(fs::directory_iterator(writable.path()), {}) == 2) continue;  // the inputs alone
            ++writing;

            ASSERT_TRUE(folder.refuse());
            RecordingReporter reporter;
            {
                ScopedNoFileOverride asAnyUser;
                run.go(reporter);
            }
            EXPECT_TRUE(reporter.outputs.empty()) << reporter.logText;
            EXPECT_TRUE(NamesTheFailure(reporter.logText, folder.path(), condition.reason)) << reporter.logText;
            // The merges write one file of all the files: their own ending says it was not written.
            if (std::string(run.run) != "MergeAll" && std::string(run.run) != "Concatenate") {
                EXPECT_GE(reporter.tallied.failedCount(), 1u);
            }
            for (const auto& entry : fs::directory_iterator(folder.path()))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".corvidane-")) << entry.path();
        }
        EXPECT_GE(writing, 12u) << "the runs that write an output were not all tried";
    }
}

// The work folder: a scratch folder that cannot be made there, and a folder that takes no file when
// an external program wrote nothing, say the system's reason, the folder and where it is changed.
TEST(FailureReasons, TheWorkFolderIsNamedWithItsReasonAndWhereItIsChanged) {
    for (const RefusalCondition& condition : kRefusalConditions) {
        SCOPED_TRACE(condition.what);
        RefusingFolder folder(condition.kind);
        if (const std::string why = folder.unavailable(); !why.empty())
            GTEST_SKIP() << "no small tmpfs could be mounted here (it needs root): " << why;
        const ScratchFolder before(folder.path(), "run");  // made while the folder still takes files
        ASSERT_TRUE(before.ok()) << before.error();
        EXPECT_EQ(before.trouble(), "");
        ASSERT_TRUE(folder.refuse());
        ScopedNoFileOverride asAnyUser;
        // A scratch folder made before the work folder was locked is its own and still takes files.
        EXPECT_EQ(before.trouble(), condition.kind == RefusingFolder::Kind::NoPermission
                                        ? ""
                                        : "the work folder " + folder.path() +
                                              " cannot take a file: " + condition.reason + WorkFolderNote);
        const ScratchFolder after(folder.path(), "run");
        if (after.ok()) {
            // A full tmpfs still makes an empty folder: what fails is the program writing into it.
            EXPECT_EQ(condition.kind, RefusingFolder::Kind::Full);
            EXPECT_EQ(after.trouble(),
                      "the work folder " + folder.path() + " cannot take a file: " + condition.reason + WorkFolderNote);
        } else {
            EXPECT_EQ(after.error(), "cannot make a folder in the work folder " + folder.path() + ": " +
                                         condition.reason + WorkFolderNote);
        }
    }
}

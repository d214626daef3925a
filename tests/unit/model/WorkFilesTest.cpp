#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/SequenceSet.h"
#include "model/WorkFiles.h"
#include "support/NoFileOverride.h"
#include "support/TempFolder.h"

namespace {
// Files made while it lives get no read permission (mode 0222): written, they cannot be read back.
class ScopedWriteOnlyFiles {
public:
    ScopedWriteOnlyFiles() : saved_(::umask(0444)) {}
    ~ScopedWriteOnlyFiles() { ::umask(saved_); }
    ScopedWriteOnlyFiles(const ScopedWriteOnlyFiles&) = delete;
    ScopedWriteOnlyFiles& operator=(const ScopedWriteOnlyFiles&) = delete;

private:
    mode_t saved_;
};
}  // namespace

TEST(LoadTextThroughWorkFile, LoadsTheTextAsASet) {
    TempFolder work;
    SequenceSet set;
    std::string error;
    ASSERT_TRUE(LoadTextThroughWorkFile(work.path() + "/", ">a\nAC\n>b\nGT\n", "_2GC.fas", set, error)) << error;
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(error, "");
}

// The analyses tell "cannot read" from "no sequence" by this result: a text that was written but
// could not be read back is a failure with its reason, never an empty set.
TEST(LoadTextThroughWorkFile, AFileThatCannotBeReadBackIsAFailure) {
    TempFolder work;
    SequenceSet set;
    std::string error;
    bool loaded = true;
    {
        ScopedNoFileOverride asAnyUser;
        ScopedWriteOnlyFiles writeOnly;
        loaded = LoadTextThroughWorkFile(work.path() + "/", ">a\nAC\n>b\nGT\n", "_2GC.fas", set, error);
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error.rfind("Error: cannot read ", 0), 0u) << error;
    EXPECT_NE(error.find("_2GC.fas"), std::string::npos) << error;
}

TEST(LoadTextThroughWorkFile, AWorkFolderThatCannotBeMadeIsAFailure) {
    TempFolder work;
    const std::string notAFolder = work.write("file", "x");
    SequenceSet set;
    std::string error;
    EXPECT_FALSE(LoadTextThroughWorkFile(notAFolder + "/", ">a\nAC\n", "_2GC.fas", set, error));
    EXPECT_EQ(error.rfind("Error: cannot write ", 0), 0u) << error;
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

// The build links every external program into the program folder's tools/; the programs must be
// installed (CI installs them), so a missing one fails here rather than being skipped.
TEST(ProgramFolderTools, EveryExternalProgramIsLinkedAndRunnable) {
    const std::string folder = CORVIDANE_BUILD_PROGRAM_DIR;
    for (const char* tool : {"tools/muscle", "tools/mafft/mafft", "tools/prank/prank",
                             "tools/paml/bin/codeml", "tools/primer3/bin/primer3_core"}) {
        EXPECT_EQ(access((folder + "/" + tool).c_str(), X_OK), 0) << tool;
    }
}

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "model/desktop/ProgramFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// What is said of an external program that cannot run names what to do about it: the link to put
// back when the package's program is there, the package when it is not, and the system's reason
// when something that cannot run stands under the name.
TEST(MissingProgram, SaysWhatToRestoreOrInstall) {
    TempFolder folder;
    const std::string installed = folder.write("usr/bin/muscle3", "#!/bin/sh\n");
    fs::permissions(installed, fs::perms::owner_all);
    const std::string absent = folder.file("usr/bin/none");
    fs::create_directories(folder.file("program folder/tools/d"));
    const std::string link = folder.file("program folder/tools/muscle");
    const std::string dangling = folder.file("program folder/tools/dangling");
    fs::create_symlink(absent, dangling);
    const std::string plain = folder.write("program folder/tools/plain", "#!/bin/sh\n");
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const std::string quotedLink = "'" + link + "'";  // the folder's name holds a blank

    struct Case {
        const char* what;
        std::string path;
        std::string installed;
        std::optional<std::string> said;
    };
    const Case cases[] = {
        {"the program runs", installed, installed, std::nullopt},
        {"only the link is gone", link, installed,
         "MUSCLE was not found at " + link + ": the link to " + installed + " is missing (restore it with: ln -sf " +
             installed + " " + quotedLink + ")"},
        {"the link leads nowhere", dangling, installed,
         "MUSCLE was not found at " + dangling + ": the link to " + installed +
             " is missing (restore it with: ln -sf " + installed + " '" + dangling + "')"},
        {"the package is not installed", link, absent,
         "MUSCLE was not found at " + link + " (install the package muscle3)"},
        {"a file that may not run", plain, installed, "MUSCLE at " + plain + " cannot be run: Permission denied"},
        {"a folder under the name", folder.file("program folder/tools/d"), installed,
         "MUSCLE at " + folder.file("program folder/tools/d") + " cannot be run: not a regular file"},
    };
    for (const Case& c : cases) EXPECT_EQ(MissingProgram("MUSCLE", c.path, "muscle3", c.installed), c.said) << c.what;
}

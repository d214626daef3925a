/*
 * Tests the settings file kept in a program folder that ScopedProgramFolder points at a temporary
 * folder. It covers creating the file with six defaults, reading values as text or as a leading
 * integer, and turning a stored work folder into an absolute path ending in a slash. It also
 * checks folder creation and the Outcome messages given when a folder or the file cannot be made.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempFolder.h"

namespace {
// Members are built in declaration order, so folder exists before program takes its path.
class ProgramSettingsTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScopedProgramFolder program{folder.path()};
};
}  // namespace

// The default work folder is the program folder plus "/tmp/". The second create call must succeed
// without touching the file, so the stored SkinIndex of 4 and the first version survive.
TEST_F(ProgramSettingsTest, CreatesTheSixDefaultsInOrderOnlyWhenMissing) {
    ASSERT_TRUE(CreateSettingsFileWhenMissing("Corvidane 2.3.0 (20180301)"));
    const std::string expected = "[Version]\r\nCurrent version=Corvidane 2.3.0 (20180301)\r\n"
                                 "[Folder]\r\ntmpFolder=" + folder.path() + "/tmp/\r\n"
                                 "[Skin]\r\nIndex=0\r\nTone=0\r\nLight=0\r\n"
                                 "[Initialization]\r\nIndex=1\r\n";
    EXPECT_EQ(ReadBytes(folder.file("Corvidane.ini")), expected);

    ASSERT_TRUE(WriteSetting(Setting::SkinIndex, "4"));
    EXPECT_TRUE(CreateSettingsFileWhenMissing("other"));  // there already: left as it is
    EXPECT_EQ(ReadSetting(Setting::SkinIndex, "0"), "4");
    EXPECT_EQ(ReadSetting(Setting::CurrentVersion, ""), "Corvidane 2.3.0 (20180301)");
}

TEST_F(ProgramSettingsTest, IntegersAreTheLeadingNumber) {
    struct Case { const char* stored; int expected; };
    // Only the leading number counts. "3x" gives 3, a letter first gives 0, and a value past an
    // int gives 0 rather than a wrapped number.
    const Case cases[] = {{"3x", 3}, {"x3", 0}, {"", 0}, {"-12", -12}, {"99999999999", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSetting(Setting::SkinTone, c.stored));
        EXPECT_EQ(ReadSettingInteger(Setting::SkinTone, "0"), c.expected) << c.stored;
    }
    // With the file gone, the default "0" is what gets parsed.
    std::filesystem::remove(SettingsFilePath());
    EXPECT_EQ(ReadSettingInteger(Setting::SkinLight, "0"), 0);
}

TEST_F(ProgramSettingsTest, WorkFolderIsNormalised) {
    const std::string program = folder.path();
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case { std::string stored; std::string expected; };
    const Case cases[] = {
        {"", program + "/tmp/"},         // empty: the default, never the root
        {"  ", program + "/tmp/"},
        {"/data/work", "/data/work/"},   // files go inside it, not beside it
        {"/data/work/", "/data/work/"},
        {"/data/work//", "/data/work//"},
        {"scratch", program + "/scratch/"},  // under the program folder, not the current folder
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeWorkFolder(c.stored), c.expected) << '"' << c.stored << '"';
    // Runs only when HOME is set, since "~" expands to it.
    if (!home.empty()) {
        EXPECT_EQ(NormalizeWorkFolder("~/tmp"), home + "/tmp/");
    }
}

TEST_F(ProgramSettingsTest, EnsureFolderExistsCreatesEveryLevelOrSaysWhyNot) {
    EXPECT_TRUE(EnsureFolderExists(folder.file("a/b/c/")));
    EXPECT_TRUE(EnsureFolderExists(folder.file("d/e")));
    EXPECT_TRUE(EnsureFolderExists(folder.file("d/e")));  // there already
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("d/e")));

    const std::string file = folder.write("plain.txt", "x");
    // The three paths are a folder under /proc, which cannot be made, an existing regular file,
    // and a path beneath that file. Each message must start with the same prefix followed by the
    // system's reason.
    for (const std::string& path : {std::string("/proc/corvidane-cannot-exist/x"), file, file + "/under/"}) {
        const Outcome made = EnsureFolderExists(path);
        EXPECT_FALSE(made) << path;
        EXPECT_TRUE(made.why().starts_with("cannot create the folder " + path + ": ")) << made.why();
    }
    EXPECT_EQ(ReadBytes(file), "x");
}

// A settings file that cannot be written says so and why; nothing half-written is left.
TEST_F(ProgramSettingsTest, WritesThatFailSayWhy) {
    // The program folder now points at a path that does not exist. Creating the file and writing a
    // key must give the same message, and no folder may be made along the way.
    const ScopedProgramFolder gone(folder.file("no/such/folder"));
    const std::string path = SettingsFilePath();
    const std::string why = "cannot write " + path + ": No such file or directory";
    const Outcome created = CreateSettingsFileWhenMissing("v");
    EXPECT_FALSE(created);
    EXPECT_EQ(created.why(), why);
    const Outcome stored = WriteSetting(Setting::SkinIndex, "3");
    EXPECT_FALSE(stored);
    EXPECT_EQ(stored.why(), why);
    EXPECT_FALSE(std::filesystem::exists(folder.file("no")));
}

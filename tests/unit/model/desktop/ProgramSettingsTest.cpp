#include <gtest/gtest.h>

#include <cstdlib>

#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempFolder.h"

namespace {
class ProgramSettingsTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScopedProgramFolder program{folder.path()};
};
}  // namespace

TEST_F(ProgramSettingsTest, CreatesTheSixDefaultsInOrderOnlyWhenMissing) {
    EXPECT_TRUE(CreateSettingsFileWhenMissing("Corvidane 2.3.0 (20180301)"));
    const std::string expected = "[Version]\r\nCurrent version=Corvidane 2.3.0 (20180301)\r\n"
                                 "[Folder]\r\ntmpFolder=" + folder.path() + "/tmp/\r\n"
                                 "[Skin]\r\nIndex=0\r\nTone=0\r\nLight=0\r\n"
                                 "[Initialization]\r\nIndex=1\r\n";
    EXPECT_EQ(ReadBytes(folder.file("Corvidane.ini")), expected);

    WriteSetting(Setting::SkinIndex, "4");
    EXPECT_FALSE(CreateSettingsFileWhenMissing("other"));
    EXPECT_EQ(ReadSetting(Setting::SkinIndex, "0"), "4");
}

TEST_F(ProgramSettingsTest, IntegersAreTheLeadingNumber) {
    struct Case { const char* stored; int expected; };
    const Case cases[] = {{"3x", 3}, {"x3", 0}, {"", 0}, {"-12", -12}, {"99999999999", 0}};
    for (const Case& c : cases) {
        WriteSetting(Setting::SkinTone, c.stored);
        EXPECT_EQ(ReadSettingInteger(Setting::SkinTone, "0"), c.expected) << c.stored;
    }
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
    if (!home.empty()) {
        EXPECT_EQ(NormalizeWorkFolder("~/tmp"), home + "/tmp/");
    }
}

TEST_F(ProgramSettingsTest, EnsureFolderExistsCreatesEveryLevel) {
    EnsureFolderExists(folder.file("a/b/c/"));
    EnsureFolderExists(folder.file("d/e"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("d/e")));
    EnsureFolderExists("/proc/corvidane-cannot-exist/x");  // fails quietly
}

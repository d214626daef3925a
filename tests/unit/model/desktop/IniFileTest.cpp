/*
 * Tests the profile-string reader and writer. Lookups ignore letter case, trim blanks, take the
 * first match and skip leading byte-order marks. A write replaces one line in place, or appends to
 * the end of its own section, leaving comments, blank lines and unknown keys alone. New files get
 * CR LF lines. A failed read gives the default. A failed write returns false and leaves the
 * existing or missing file exactly as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/desktop/IniFile.h"
#include "support/NoFileOverride.h"
#include "support/TempFolder.h"

// Sections and keys keep the order of their first write. "Other" goes into [Version] even though
// [Skin] was opened after it.
TEST(IniFile, WritesKeysInFirstWrittenOrderWithCrLf) {
    TempFolder folder;
    const std::string path = folder.file("a.ini");
    EXPECT_TRUE(WriteProfileString(path, "Version", "Current version", "X 1.0"));
    EXPECT_TRUE(WriteProfileString(path, "Skin", "Index", "0"));
    EXPECT_TRUE(WriteProfileString(path, "Skin", "Tone", "0"));
    EXPECT_TRUE(WriteProfileString(path, "Version", "Other", "y"));  // joins its own section
    EXPECT_TRUE(WriteProfileString(path, "Skin", "Index", "3"));     // replaced in place
    EXPECT_EQ(ReadBytes(path), "[Version]\r\nCurrent version=X 1.0\r\nOther=y\r\n"
                               "[Skin]\r\nIndex=3\r\nTone=0\r\n");
}

TEST(IniFile, ReadsAsTheProfileFunctionsDo) {
    TempFolder folder;
    const std::string path = folder.write("a.ini",
                                          "; settings\n"
                                          "[Version]\n"
                                          "  Current version =  Corvidane 2.3.0 (20180301)  \n"
                                          "[folder]\r\n"
                                          "TMPFOLDER=/data/my tmp/\r\n"
                                          "tmpFolder=/second/\r\n"
                                          "Empty=\r\n"
                                          "novalue\r\n");
    // The file mixes LF and CR LF lines, and both are read. "Folder" finds "[folder]". "tmpFolder"
    // matches TMPFOLDER before the later tmpFolder line. Blanks around the key and the value are
    // trimmed.
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"Version", "Current version", "Corvidane 2.3.0 (20180301)"},  // blank inside the key
        {"Folder", "tmpFolder", "/data/my tmp/"},                       // any case; first one wins
        {"Folder", "Empty", ""},                                        // present but empty
        {"Folder", "novalue", "default"},                               // a line without '='
        {"Folder", "Missing", "default"},
        {"Missing", "tmpFolder", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadProfileString(path, c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
    // A file that does not exist gives the default.
    EXPECT_EQ(ReadProfileString(folder.file("none.ini"), "Version", "Current version", ""), "");
    // Byte-order marks, even two, hide no section.
    const std::string marked = folder.write("bom.ini", "\xEF\xBB\xBF\xEF\xBB\xBF[Version]\r\nCurrent version=X\r\n");
    EXPECT_EQ(ReadProfileString(marked, "Version", "Current version", "default"), "X");
}

TEST(IniFile, ChangesOnlyTheLineItWrites) {
    TempFolder folder;
    const std::string path = folder.write("a.ini",
                                          "[Skin]\r\n"
                                          "; chosen in the Setting window\r\n"
                                          "Index=1\r\n"
                                          "Unknown=kept\r\n"
                                          "\r\n"
                                          "[Initialization]\r\n"
                                          "Index=1\r\n");
    EXPECT_TRUE(WriteProfileString(path, "Initialization", "Index", "0"));
    // The new keys go after Unknown but before the blank line that closes the section. The line
    // break inside the Tone value is dropped, so the value stays on one line.
    EXPECT_TRUE(WriteProfileString(path, "Skin", "Light", "-5"));
    EXPECT_TRUE(WriteProfileString(path, "Skin", "Tone", "multi\r\nline"));
    EXPECT_EQ(ReadBytes(path),
              "[Skin]\r\n"
              "; chosen in the Setting window\r\n"
              "Index=1\r\n"
              "Unknown=kept\r\n"
              "Light=-5\r\n"
              "Tone=multiline\r\n"
              "\r\n"
              "[Initialization]\r\n"
              "Index=0\r\n");
}

// A settings file that is there but cannot be read is not rewritten from an empty profile: every
// other key would be lost.
TEST(IniFile, AFileThatCannotBeReadIsNotOverwritten) {
    TempFolder folder;
    const std::string text = "[Skin]\r\nIndex=3\r\n[Mail]\r\nServer=smtp.example.org\r\n";
    const std::string path = folder.write("a.ini", text);
    // Mode 0200 lets the owner write the file but not read it, so its keys cannot be loaded before
    // a rewrite.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    {
        ScopedNoFileOverride asAnyUser;
        // The write must refuse and the read must fall back to the default; after the block the
        // bytes must be untouched.
        EXPECT_FALSE(WriteProfileString(path, "Skin", "Index", "1"));
        EXPECT_EQ(ReadProfileString(path, "Skin", "Index", "default"), "default");
    }
    EXPECT_EQ(ReadBytes(path), text);
}

TEST(IniFile, FailedWriteReportsFalseAndLeavesNothing) {
    TempFolder folder;
    // The parent folder does not exist, and the failed write must not create it.
    EXPECT_FALSE(WriteProfileString(folder.file("missing/a.ini"), "Skin", "Index", "1"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

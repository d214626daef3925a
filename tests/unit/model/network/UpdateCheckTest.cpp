/*
 * Tests the update check's helpers that work on text alone: reading the version file served online
 * and deciding whether its build date is newer. They also cover choosing the local name of a
 * downloaded installer, and formatting the version label and download progress texts. Each test is
 * a table of inputs and expected outputs, so no network is used.
 */
#include <gtest/gtest.h>

#include "model/network/UpdateCheck.h"

using namespace std::string_literals;

TEST(UpdateCheck, VersionFileGivesTheNewestVersionItsDateAndTheInstaller) {
    struct Case {
        std::string body;
        const char* version;
        const char* date;
        const char* url;
    };
    const Case cases[] = {
        {"Corvidane\tCorvidane 2.4.0 (20200101)\nSetup\thttps://h/dl/corvidane_2.4.0_amd64.deb\n",
         "Corvidane 2.4.0 (20200101)", "20200101", "https://h/dl/corvidane_2.4.0_amd64.deb"},
        // Saved with CR LF: neither the label nor the address keeps a CR.
        {"Corvidane\tCorvidane 2.4.0 (20200101)\r\nSetup\thttps://h/c.deb\r\n", "Corvidane 2.4.0 (20200101)",
         "20200101", "https://h/c.deb"},
        // Two parenthesised numbers after blanks: the last is the date.
        {"V\tCorvidane 2.4 (3) (20200101)\n", "Corvidane 2.4 (3) (20200101)", "20200101", ""},
        {"V\tCorvidane 2.4 (20200101) (3)\n", "Corvidane 2.4 (20200101) (3)", "3", ""},
        // No date, or parentheses without a blank before them: no date.
        {"V\tCorvidane 2.4.0\nS\thttp://h/x.deb", "Corvidane 2.4.0", "", "http://h/x.deb"},
        {"V\tCorvidane(20200101)\n", "Corvidane(20200101)", "", ""},
        {"V\tCorvidane (2020a)\n", "Corvidane (2020a)", "", ""},
        // Further fields are not read; missing lines and fields are "".
        {"V\tCorvidane 3 (20200101)\tbeta\nS\thttp://h/x.deb\tmirror\n", "Corvidane 3 (20200101)", "20200101",
         "http://h/x.deb"},
        {"just some page", "", "", ""},
        {"", "", "", ""},
        {"V\n\thttp://h/x.deb\n", "", "", "http://h/x.deb"},  // line 1 without a TAB
        // The text ends at its first NUL.
        {"V\tCorvidane 3 (20200101)\0\nS\thttp://h/x.deb\n"s, "Corvidane 3 (20200101)", "20200101", ""},
    };
    for (const Case& c : cases) {
        const VersionFile file = ParseVersionFile(c.body);
        EXPECT_EQ(file.newestVersion, c.version) << c.body;
        EXPECT_EQ(file.buildDate, c.date) << c.body;
        EXPECT_EQ(file.installerUrl, c.url) << c.body;
    }
}

TEST(UpdateCheck, NewerMeansALargerDateNumber) {
    struct Case {
        const char* newest;
        bool newer;
    };
    // Dates compare as numbers of any length: leading zeros do not count, so "0020180301" equals
    // the build date, and a 7-digit value is smaller.
    const Case cases[] = {
        {"20200101", true},    {"20180302", true},
        {"20180301", false},   {"20180228", false},
        {"", false},           {"020180302", true},
        {"0020180301", false}, {"99999999999999999999999", true},  // longer than any integer: still larger
        {"2018030", false},
    };
    // Every case is compared with the build date 20180301.
    for (const Case& c : cases) EXPECT_EQ(IsNewerBuild(c.newest, "20180301"), c.newer) << c.newest;
}

TEST(UpdateCheck, InstallerKeepsThePackageExtensionOfItsAddressAndNothingElseIsOne) {
    struct Case {
        const char* url;
        const char* extension;  // "": not an installer package, never downloaded
    };
    // Only a known package extension from the path's last segment is kept, with its letter case,
    // ignoring query and fragment; .tar.gz and .tar.zst stay compound. Scripts, executables, a
    // bare ".deb" name, a path without a file name and an encoded slash all give "".
    const Case cases[] = {
        {"https://h/dl/corvidane_2.4.0_amd64.deb", ".deb"},
        {"https://h/dl/Corvidane-2.4.0.tar.gz?download=1#top", ".tar.gz"},
        {"https://h/dl/CORVIDANE.TAR.GZ", ".TAR.GZ"},  // a compound extension stays whole in any case
        {"https://h/dl/Corvidane-2.4.0.x86_64.AppImage", ".AppImage"},
        {"https://h/dl/corvidane-2.4.0-1.x86_64.rpm", ".rpm"},
        {"https://h/dl/corvidane.tgz", ".tgz"},
        {"https://h/dl/corvidane.tar.zst", ".tar.zst"},
        {"https://h/dl/corvidane.zip", ".zip"},
        {"https://h/dl/corvidane.desktop", ""},
        {"https://h/dl/corvidane.jar", ""},
        {"https://h/dl/install.sh", ""},
        {"https://h/dl/install.py", ""},
        {"https://h/dl/setup.exe", ""},
        {"https://h/dl/x.deb.sh", ""},
        {"https://h/dl/x.sh?name=x.deb", ""},  // the query is not the name
        {"https://h/dl/.deb", ""},
        {"https://h/latest", ""},
        {"https://h.example.org", ""},
        {"https://h/dl/x.de%2Fb", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallerExtension(c.url), c.extension) << c.url;
        // The local name is "Corvidane", the build date and "_setup" plus the extension, so it
        // depends on the date, not on the name in the address.
        EXPECT_EQ(InstallerPath("/w/", "20200101", c.url), std::string("/w/Corvidane20200101_setup") + c.extension)
            << c.url;
    }
}

TEST(UpdateCheck, NewestVersionIsShownAsBoundedPlainText) {
    // The label shows at most 200 bytes of the version as plain text, and a cut ends with " ...".
    EXPECT_EQ(NewestVersionLabel("Corvidane 2.4.0 (20200101)"), "Newest version: Corvidane 2.4.0 (20200101)");
    // Markup stays text; control characters become blanks.
    EXPECT_EQ(NewestVersionLabel("<b style=\"color:red\">2.4</b>\x1b[31m"),
              "Newest version: <b style=\"color:red\">2.4</b> [31m");

    const std::string label = NewestVersionLabel(std::string(20000, 'x'));
    EXPECT_EQ(label, "Newest version: " + std::string(200, 'x') + " ...");
    // A cut never splits a character: 199 ASCII bytes, then three-byte characters.
    std::string wide = std::string(199, 'v');
    for (int i = 0; i < 10; ++i) wide += "基";
    // 199 + 3 = 202 bytes would pass 200, so the first three-byte character is dropped whole.
    EXPECT_EQ(NewestVersionLabel(wide), "Newest version: " + std::string(199, 'v') + " ...");
    // 197 + 3 = 200 fits exactly, so nothing is cut and no " ..." is added.
    EXPECT_EQ(NewestVersionLabel(std::string(197, 'v') + "基"), "Newest version: " + std::string(197, 'v') + "基");
}

TEST(UpdateCheck, DownloadShareIsCutTowardZeroAndZeroWhileTheSizeIsUnknown) {
    struct Case {
        std::uint64_t received, total;
        int percent;
    };
    // The share rounds down, stays 0 while total is 0, and caps at 100 when more than total has
    // arrived; the 2^40 case expects 99 with values past 32 bits.
    const Case cases[] = {{0, 0, 0},       {5000, 0, 0}, {1, 3, 33},  {2, 3, 66},
                          {999, 1000, 99}, {3, 3, 100},  {4, 3, 100}, {(1ull << 40) - 1, 1ull << 40, 99}};
    for (const Case& c : cases)
        EXPECT_EQ(DownloadPercent(c.received, c.total), c.percent) << c.received << "/" << c.total;
    EXPECT_EQ(DownloadProgressText(0), "Info: Downloading file with 0%");
    EXPECT_EQ(DownloadProgressText(100), "Info: Downloading file with 100%");
}

/*
 * Calls the update check and the installer download directly against a local HTTP server whose
 * paths are given fixed replies, while a recording reporter keeps every status line and progress
 * step in order. CheckForUpdate gets a version file address and the current build date 20180301;
 * each case checks the outcome, the newest version and installer address read from the file, and
 * the exact status lines. DownloadInstaller is checked for how it counts progress, which code and
 * reason it gives on failure, and how it refuses addresses that name no installer package or a
 * plain http installer named by an https version file. The server's request count shows when
 * nothing was fetched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/network/UpdateCheck.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackServer.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace {
class UpdateCheckNet : public ::testing::Test {
protected:
    // A port of zero means the server did not start, and every case would then fail for that
    // reason alone.
    void SetUp() override { ASSERT_NE(server.port(), 0); }
    LoopbackHttpServer server;
    RecordingReporter reporter;
};
}  // namespace

TEST_F(UpdateCheckNet, VersionFilesFromTheServerDecideNewerOrLatest) {
    struct Case {
        const char* name;
        std::string body;
        UpdateCheckOutcome outcome;
        const char* version;
        const char* url;
    };
    // Worked cases: newer has 20200101 after 20180301, so Newer; same has the equal date, so
    // Latest; crlf loses the CR from both fields; two is Latest although 20990101 is later, so the
    // last parenthesised date, 20170101, decides; malformed has no tab lines and yields empty
    // fields and Latest.
    const Case cases[] = {
        {"newer", "Corvidane\tCorvidane 2.4.0 (20200101)\nSetup\thttp://h/c_2.4.0.deb\n", UpdateCheckOutcome::Newer,
         "Corvidane 2.4.0 (20200101)", "http://h/c_2.4.0.deb"},
        {"same", "Corvidane\tCorvidane 2.3.0 (20180301)\nSetup\thttp://h/c.deb\n", UpdateCheckOutcome::Latest,
         "Corvidane 2.3.0 (20180301)", "http://h/c.deb"},
        {"crlf", "Corvidane\tCorvidane 2.4.0 (20200101)\r\nSetup\thttp://h/c.deb\r\n", UpdateCheckOutcome::Newer,
         "Corvidane 2.4.0 (20200101)", "http://h/c.deb"},
        {"two", "Corvidane\tCorvidane 2.4 (20990101) (20170101)\n", UpdateCheckOutcome::Latest,
         "Corvidane 2.4 (20990101) (20170101)", ""},
        {"malformed", "<html><body>moved</body></html>", UpdateCheckOutcome::Latest, "", ""},
    };
    // All paths are served before the first check.
    for (const Case& c : cases) server.set(std::string("/") + c.name + ".txt", {200, c.body});
    for (const Case& c : cases) {
        // The reporter is shared by the cases, so it is emptied each time.
        reporter.statuses.clear();
        const UpdateCheckResult result =
            CheckForUpdate(server.url(std::string("/") + c.name + ".txt"), "20180301", reporter);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.file.newestVersion, c.version) << c.name;
        EXPECT_EQ(result.file.installerUrl, c.url) << c.name;
        // Each check reports exactly two lines: the checking line, then one of these two.
        const char* last = c.outcome == UpdateCheckOutcome::Newer ? "Info: There is a newer version found!"
                                                                  : "Info: The current version is the latest version.";
        EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: Checking for update ...", last})) << c.name;
    }
}

TEST_F(UpdateCheckNet, WhatCannotBeFetchedIsNeverTheLatestVersion) {
    RefusingPort refusing;
    struct Case {
        std::string url;
        UpdateCheckOutcome outcome;
        std::string status;
    };
    // An empty address is NoAddress and reaches no server; a closed port and a 404 are both
    // Unreadable, each with its own reason.
    const Case cases[] = {
        {"", UpdateCheckOutcome::NoAddress,
         "Error! Cannot check for update: no version file address in Corvidane.ini ([Update] VersionFile)!"},
        // A refusal is said as it is: the network is up, the server is not.
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/v.txt", UpdateCheckOutcome::Unreadable,
         "Error! Cannot get the version file: 127.0.0.1:" + std::to_string(refusing.port()) +
             " refused the connection!"},
        {server.url("/missing.txt"), UpdateCheckOutcome::Unreadable,
         "Error! Cannot get the version file: HTTP status 404!"},
    };
    for (const Case& c : cases) {
        reporter.statuses.clear();
        const UpdateCheckResult result = CheckForUpdate(c.url, "20180301", reporter);
        EXPECT_EQ(result.outcome, c.outcome) << c.url;
        EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: Checking for update ...", c.status})) << c.url;
    }
}

TEST_F(UpdateCheckNet, InstallerDownloadCountsUpToAHundredOrStaysAtZeroWithoutASize) {
    TempFolder work;
    // 4 << 20 is 4194304 bytes, so the download is reported in several steps.
    const std::string installer(4 << 20, 'i');
    server.set("/c.deb", {200, installer});
    // Served without a size, so no percent can be worked out.
    server.set("/unsized.deb", {.body = installer, .unsized = true});
    for (const char* path : {"/c.deb", "/unsized.deb"}) {
        reporter.statuses.clear();
        reporter.progressSteps.clear();
        // InstallerPath joins the folder, the date and the address's .deb ending, giving
        // Corvidane20200101_setup.deb in both cases.
        const std::string target = InstallerPath(work.path() + "/", "20200101", server.url(path));
        const InstallerDownloadResult result = DownloadInstaller(server.url(path), target, reporter);
        ASSERT_TRUE(result.ok) << path << ": " << result.error;
        EXPECT_EQ(target, work.path() + "/Corvidane20200101_setup.deb");
        EXPECT_EQ(ReadBytes(target), installer);
        ASSERT_FALSE(reporter.statuses.empty());
        const bool sized = std::string(path) == "/c.deb";
        EXPECT_EQ(reporter.statuses.back(),
                  sized ? "Info: Downloading file with 100%" : "Info: Downloading file with 0%");
        using Step = std::pair<std::int64_t, std::int64_t>;
        // Steps are pairs of done and total: a sized download ends at 100 of 100, an unsized one
        // stays at 0 of 100.
        EXPECT_EQ(reporter.progressSteps.back(), sized ? Step(100, 100) : Step(0, 100));
        // Pairs compare by the first value first, so the done count never falls between steps.
        EXPECT_TRUE(std::is_sorted(reporter.progressSteps.begin(), reporter.progressSteps.end()));
        if (!sized) {
            // Without a size, the only status line is the single 0% line.
            EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Info: Downloading file with 0%"});
        }
    }
}

TEST_F(UpdateCheckNet, FailedDownloadGivesACodeSaysWhyAndShowsNoProgress) {
    TempFolder work;
    RefusingPort refusing;
    // A 302 to /missing.deb, so the second case follows the redirect and ends on its 404.
    server.set("/moved.deb", {.status = 302, .location = "/missing.deb"});
    struct Case {
        std::string url;
        long code;
        std::string why;
    };
    const Case cases[] = {
        {server.url("/missing.deb"), 404, "HTTP status 404"},
        {server.url("/moved.deb"), 404, "HTTP status 404"},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/c.deb", 7,  // could not connect
         "127.0.0.1:" + std::to_string(refusing.port()) + " refused the connection"},
    };
    for (const Case& c : cases) {
        reporter.statuses.clear();
        reporter.progressSteps.clear();
        // Every case aims at the same file in the work folder, which must be empty after each
        // failure, so no part-file remains.
        const InstallerDownloadResult result = DownloadInstaller(c.url, work.file("Corvidane1_setup.deb"), reporter);
        EXPECT_FALSE(result.ok) << c.url;
        // Every address here ends in .deb, so the failure is never about the package kind.
        EXPECT_FALSE(result.notAPackage) << c.url;
        EXPECT_EQ(result.code, c.code) << c.url << ": " << result.error;
        // An error page is no share of the installer: no percent before the error.
        EXPECT_EQ(reporter.statuses, std::vector<std::string>{"Error! Cannot download the installer: " + c.why + "!"})
            << c.url;
        EXPECT_TRUE(reporter.progressSteps.empty()) << c.url;
        EXPECT_TRUE(std::filesystem::is_empty(work.path())) << c.url;
    }
}

TEST_F(UpdateCheckNet, OnlyInstallerPackagesAreDownloaded) {
    TempFolder work;
    // No path ends in a package suffix; the empty path is served too.
    for (const char* name : {"/corvidane.desktop", "/corvidane.jar", "/install.sh", "/install.py", "/latest", ""}) {
        server.set(name, {200, "#!/bin/sh\n"});
        reporter.statuses.clear();
        // The error text and the single status line are the same string.
        const InstallerDownloadResult result = DownloadInstaller(server.url(name), work.file("x"), reporter);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(result.notAPackage) << name;
        const std::string text =
            "Error! The version file names no installer package (.deb, .rpm, .AppImage or an archive such as .tar.gz), "
            "so nothing was downloaded: " +
            server.url(name);
        EXPECT_EQ(result.error, text);
        EXPECT_EQ(reporter.statuses, std::vector<std::string>{text});
    }
    // No request reached the server and nothing was written, so the refusal comes before any
    // fetch.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

TEST_F(UpdateCheckNet, AnHttpsVersionFileNeverLeadsToAPlainInstaller) {
    TempFolder work;
    server.set("/c.deb", {200, "package"});
    struct Case {
        std::string versionFileUrl;
        bool refused;
    };
    // The scheme is compared without regard to case, so HTTPS is refused too; an http version file
    // or none allows the plain installer.
    const Case cases[] = {
        {"https://updates.example.org/version.txt", true},
        {"HTTPS://updates.example.org/version.txt", true},
        {"http://updates.example.org/version.txt", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The server is shared by the cases, so requests are counted from this case's start.
        const int before = server.requests();
        const std::string target = work.file("Corvidane1_setup.deb");
        // Removed first so the exists check shows only what this case wrote.
        std::filesystem::remove(target);
        const InstallerDownloadResult result =
            DownloadInstaller(server.url("/c.deb"), target, reporter, {}, c.versionFileUrl);
        EXPECT_EQ(result.notSecure, c.refused) << c.versionFileUrl;
        EXPECT_EQ(result.ok, !c.refused) << c.versionFileUrl;
        EXPECT_EQ(server.requests() - before, c.refused ? 0 : 1) << c.versionFileUrl;
        EXPECT_EQ(std::filesystem::exists(target), !c.refused) << c.versionFileUrl;
        if (c.refused) {
            EXPECT_EQ(result.error,
                      "Error! The version file came over https but names an installer address that is not https, "
                      "so nothing was downloaded: " +
                          server.url("/c.deb"));
        }
    }
}

/*
 * Checks HttpDownload from the network client, whose options and responses differ from the other
 * client's, against a loopback HTTP server configured path by path in SetUp. Each route sets a
 * status, body, redirect, missing length, truncation or a stall after some bytes. Every test
 * downloads to one target path, and folder listings show that failed or cancelled downloads leave
 * no partial file and keep an older one. A second server, an HTTPS script using the test
 * certificate, checks which redirects are followed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>

#include "model/network/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestCertificate.h"

using namespace std::chrono_literals;

namespace {
// Bytes of every value, NUL and CR LF included, so nothing is taken for text.
std::string BinaryBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Built once before the tests run: 3 << 20 is 3,145,728 bytes of fixed pseudo-random data.
const std::string Installer = BinaryBytes(3 << 20);

class HttpDownloadNet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        // Positional form: status 200 and the installer as the body.
        server.set("/setup.deb", {200, Installer});
        server.set("/unsized.deb", {.body = Installer, .unsized = true});
        server.set("/truncated.deb", {.body = Installer, .truncate = true});
        // A 302 with a relative location, so following it stays on the same server.
        server.set("/moved.deb", {.status = 302, .location = "/setup.deb"});
        // stall.deb stops after its first 1000 bytes; silent.deb sends no body bytes at all.
        server.set("/stall.deb", {.body = Installer, .stallAfter = 1000});
        server.set("/silent.deb", {.body = Installer, .stallAfter = 0});
    }
    LoopbackHttpServer server;
    TempFolder downloads;
    // Initialized from downloads, which is declared before it and so already exists.
    std::string target = downloads.file("Corvidane20990101_setup.deb");
};
}  // namespace

// Both the direct and the redirected route must end with the whole file on disk and an empty
// response body, since the data goes to the file. Progress pairs compare lexicographically, so
// is_sorted means received never goes down.
TEST_F(HttpDownloadNet, ProgressReachesTheWholeSizeAndOnlyTheFileIsLeft) {
    for (const char* path : {"/setup.deb", "/moved.deb"}) {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
        HttpGetOptions options;
        options.progress = [&](std::uint64_t received, std::uint64_t total) { seen.emplace_back(received, total); };
        const HttpResponse response = HttpDownload(server.url(path), target, options);
        ASSERT_TRUE(response.ok) << path << ": " << response.error;
        EXPECT_TRUE(response.body.empty());
        EXPECT_EQ(ReadBytes(target), Installer) << path;
        EXPECT_EQ(FolderEntries(downloads.path()), std::vector<std::string>{"Corvidane20990101_setup.deb"});
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), std::make_pair(std::uint64_t(Installer.size()), std::uint64_t(Installer.size())));
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << path;
    }
}

// A response without a length reports total 0 throughout and still completes.
TEST_F(HttpDownloadNet, UnknownSizeReportsNoTotalAndStillCompletes) {
    std::uint64_t largestTotal = 0;
    HttpGetOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t total) { largestTotal = std::max(largestTotal, total); };
    const HttpResponse response = HttpDownload(server.url("/unsized.deb"), target, options);
    ASSERT_TRUE(response.ok) << response.error;
    EXPECT_EQ(largestTotal, 0u);
    EXPECT_EQ(ReadBytes(target), Installer);
}

// Each case fails in its own way: a truncated body, a 404, a silent server with a one-second stall
// limit, a 1000-byte cap on a 3 MB file, and a refused port. None of them counts as offline, since
// a refused connection still shows that a machine answered.
TEST_F(HttpDownloadNet, FailuresLeaveNothingNewAndKeepAnOlderFile) {
    downloads.write("Corvidane20990101_setup.deb", "older installer");
    RefusingPort refusing;
    HttpGetOptions impatient;
    impatient.stallSeconds = 1;
    HttpGetOptions small;
    small.maxBytes = 1000;
    struct Case {
        std::string url;
        HttpGetOptions options;
        bool offline;
    };
    const Case cases[] = {
        {server.url("/truncated.deb"), {}, false},
        {server.url("/missing.deb"), {}, false},
        {server.url("/silent.deb"), impatient, false},
        {server.url("/setup.deb"), small, false},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/setup.deb", {}, false},  // refused, not offline
    };
    for (const Case& c : cases) {
        const HttpResponse response = HttpDownload(c.url, target, c.options);
        EXPECT_FALSE(response.ok) << c.url;
        EXPECT_FALSE(response.error.empty()) << c.url;
        // The 404 fails through its HTTP status; every other case carries a nonzero curl code.
        EXPECT_TRUE(response.curlCode != 0 || response.status >= 400) << c.url;  // a code says what failed
        EXPECT_EQ(response.offline, c.offline) << c.url << ": " << response.error;
        EXPECT_EQ(ReadBytes(target), "older installer") << c.url;
        EXPECT_EQ(FolderEntries(downloads.path()), std::vector<std::string>{"Corvidane20990101_setup.deb"}) << c.url;
    }
    // A folder that does not exist also yields a nonzero curl code.
    const HttpResponse unwritable = HttpDownload(server.url("/setup.deb"), downloads.file("no/folder/x.deb"));
    EXPECT_FALSE(unwritable.ok);
    EXPECT_NE(unwritable.curlCode, 0);
}

// Cancelling once 1000 bytes have come must end the wait on the stalled server within 10 seconds,
// mark the response cancelled and not ok, and leave the folder empty.
TEST_F(HttpDownloadNet, CancelStopsASilentServerAtOnceAndRemovesThePartialFile) {
    std::atomic<bool> cancel{false};
    HttpGetOptions options;
    options.cancelled = [&] { return cancel.load(); };
    options.progress = [&](std::uint64_t received, std::uint64_t) {
        if (received >= 1000) cancel = true;  // the server has gone quiet after these bytes
    };
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = HttpDownload(server.url("/stall.deb"), target, options);
    EXPECT_TRUE(response.cancelled);
    EXPECT_FALSE(response.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(FolderEntries(downloads.path()).empty());
}

// A redirect from http to https is followed. From https, a redirect to http is refused, even when
// the scheme is written in capitals, and a redirect to ftp is refused as not a web address. Each
// refusal has a fixed opening and a reason at the end, and leaves no file.
TEST_F(HttpDownloadNet, RedirectsStayOnTheWebAndNeverLeaveTls) {
    TestCertificate certificate;
    ASSERT_TRUE(certificate.made());
    LoopbackServer secure("https_server.py", {certificate.certificate(), certificate.key()});
    ASSERT_TRUE(secure.started());
    const std::string secureUrl = "https://127.0.0.1:" + std::to_string(secure.port());
    server.set("/up.deb", {.status = 302, .location = secureUrl + "/setup.deb"});
    server.set("/ftp.deb", {.status = 302, .location = "ftp://127.0.0.1:1/setup.deb"});
    HttpGetOptions trusting;
    trusting.caFile = certificate.certificate();

    // From http to https is fine.
    const HttpResponse upgraded = HttpDownload(server.url("/up.deb"), target, trusting);
    ASSERT_TRUE(upgraded.ok) << upgraded.error;
    // The HTTPS script's answer names the path it was asked for, which shows that the redirect
    // reached it.
    EXPECT_EQ(ReadBytes(target), "secure:/setup.deb");
    // Removed so that the folder checks below can expect it to be empty.
    std::filesystem::remove(target);

    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {secureUrl + "/redirect?to=" + server.url("/setup.deb"), "which is not a secure (https) address"},
        {secureUrl + "/redirect?to=HTTP://127.0.0.1:" + std::to_string(server.port()) + "/setup.deb",
         "which is not a secure (https) address"},
        {server.url("/ftp.deb"), "which is not a web address"},
    };
    // Counted before the refused cases: only the request for /ftp.deb itself should reach the
    // plain server, because the two https redirects to it are never followed.
    const int plainRequests = server.requests();
    for (const Case& c : cases) {
        const HttpResponse refused = HttpDownload(c.url, target, trusting);
        EXPECT_FALSE(refused.ok) << c.url;
        EXPECT_TRUE(refused.error.starts_with("the server sent the request on to ")) << refused.error;
        EXPECT_TRUE(refused.error.ends_with(c.why)) << refused.error;
        EXPECT_TRUE(FolderEntries(downloads.path()).empty()) << c.url;
    }
    EXPECT_EQ(server.requests(), plainRequests + 1) << "only the ftp redirect's own request reaches the plain server";
}

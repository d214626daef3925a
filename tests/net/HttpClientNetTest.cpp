/*
 * Checks HttpGet and HttpDownload against a local HTTP server script that serves a temporary root
 * folder. SetUp writes two files of fixed pseudo-random bytes into that root before checking that
 * the server started. The tests request paths such as redirect/, unsized/, truncated/ and stall/N
 * and check the failure kind, HTTP status, error text and body of each result. Downloads go into a
 * second folder, whose sorted listing shows what a download leaves behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "model/CancelToken.h"
#include "model/HttpClient.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace {
// Bytes of every value, NUL and CR LF included, so nothing is taken for text.
std::string BinaryBytes(size_t size) {
    // The fixed seed gives the same bytes on every call, so tests regenerate the expected body by
    // calling again instead of reading it back.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Sorting makes comparisons against expected lists independent of directory order.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class HttpClientNet : public ::testing::Test {
protected:
    void SetUp() override {
        root.write("small.bin", BinaryBytes(1000));
        // 3 << 20 is 3,145,728 bytes.
        root.write("big.bin", BinaryBytes(3 << 20));
        ASSERT_TRUE(server.started());
    }
    TempFolder root;
    TempFolder downloads;
    // Declared after root, so root's folder already exists when the server is given its path;
    // members are built in declaration order.
    LoopbackServer server{"http_server.py", {root.path()}};
};
}  // namespace

// Direct, redirected and unsized routes to the same file must each give status 200 and the same
// 1000 bytes.
TEST_F(HttpClientNet, GetReturnsTheBodyByteForByteAndFollowsRedirects) {
    for (const char* path : {"small.bin", "redirect/small.bin", "unsized/small.bin"}) {
        const HttpResult result = HttpGet(server.url(path));
        EXPECT_TRUE(result.ok()) << path << ": " << result.error;
        EXPECT_EQ(result.httpStatus, 200) << path;
        EXPECT_EQ(result.body, BinaryBytes(1000)) << path;
    }
}

TEST_F(HttpClientNet, FailuresSayWhatWentWrongAndGiveNoBody) {
    RefusingPort refusing;
    HttpOptions small;
    small.maxBodyBytes = 999;
    struct Case {
        std::string url;
        HttpOptions options;
        HttpFailure failure;
        long status;
    };
    const Case cases[] = {
        {server.url("missing.txt"), {}, HttpFailure::HttpError, 404},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/v.txt", {}, HttpFailure::NoConnection, 0},
        {server.url("truncated/small.bin"), {}, HttpFailure::Transfer, 200},
        {server.url("small.bin"), small, HttpFailure::Transfer, 200},
        {"file:///etc/hostname", {}, HttpFailure::Transfer, 0},  // only web addresses
        {"", {}, HttpFailure::Transfer, 0},
    };
    for (const Case& c : cases) {
        const HttpResult result = HttpGet(c.url, c.options);
        EXPECT_EQ(result.failure, c.failure) << c.url << ": " << result.error;
        EXPECT_EQ(result.httpStatus, c.status) << c.url;
        EXPECT_FALSE(result.error.empty()) << c.url;
        EXPECT_TRUE(result.body.empty()) << c.url;
    }
}

// The last progress call must report 3,145,728 of 3,145,728, and received bytes never go down.
// Finding only setup.deb in the folder shows that no temporary file is left.
TEST_F(HttpClientNet, DownloadReportsProgressToTheWholeSizeAndLeavesOnlyTheFile) {
    const std::string target = downloads.file("setup.deb");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
    HttpOptions options;
    options.progress = [&](std::uint64_t received, std::uint64_t total) { seen.emplace_back(received, total); };
    const HttpResult result = HttpDownload(server.url("big.bin"), target, options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(ReadBytes(target), BinaryBytes(3 << 20));
    EXPECT_EQ(FolderEntries(downloads.path()), std::vector<std::string>{"setup.deb"});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(std::uint64_t(3 << 20), std::uint64_t(3 << 20)));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].first, seen[i].first);
}

// With no length known the total is reported as 0 on every call, yet the file still arrives whole.
TEST_F(HttpClientNet, DownloadOfUnknownSizeReportsNoTotal) {
    std::uint64_t largestTotal = 0;
    HttpOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t total) { largestTotal = std::max(largestTotal, total); };
    const HttpResult result = HttpDownload(server.url("unsized/big.bin"), downloads.file("setup.deb"), options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(largestTotal, 0u);
    EXPECT_EQ(ReadBytes(downloads.file("setup.deb")), BinaryBytes(3 << 20));
}

// A truncated or missing download leaves the older file untouched and adds nothing beside it. A
// target in a folder that does not exist fails as LocalFile.
TEST_F(HttpClientNet, FailedDownloadLeavesNothingNewAndKeepsAnOlderFile) {
    const std::string target = downloads.write("setup.deb", "older installer");
    for (const char* path : {"truncated/big.bin", "missing.bin"}) {
        const HttpResult result = HttpDownload(server.url(path), target);
        EXPECT_FALSE(result.ok()) << path;
        EXPECT_EQ(ReadBytes(target), "older installer") << path;
        EXPECT_EQ(FolderEntries(downloads.path()), std::vector<std::string>{"setup.deb"}) << path;
    }
    const HttpResult unwritable = HttpDownload(server.url("small.bin"), downloads.file("no/such/folder/x.deb"));
    EXPECT_EQ(unwritable.failure, HttpFailure::LocalFile);
}

// Cancelling from the progress callback once 1000 bytes have come must end the wait on a server
// that has gone quiet, well within 10 seconds, and remove the partial file.
TEST_F(HttpClientNet, CancelStopsASilentServerAtOnceAndRemovesThePartialFile) {
    CancelToken cancel;
    HttpOptions options;
    options.cancel = &cancel;
    options.progress = [&](std::uint64_t received, std::uint64_t) {
        if (received >= 1000) cancel.cancel();  // the server has gone quiet after these bytes
    };
    const auto started = std::chrono::steady_clock::now();
    const HttpResult result = HttpDownload(server.url("stall/1000"), downloads.file("setup.deb"), options);
    EXPECT_EQ(result.failure, HttpFailure::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(FolderEntries(downloads.path()).empty());
}

// The token is shared through a pointer; cancelling it from another thread after 300 ms ends a GET
// whose server has stalled.
TEST_F(HttpClientNet, CancelFromAnotherThreadStopsAGet) {
    CancelToken cancel;
    HttpOptions options;
    options.cancel = &cancel;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.cancel();
    });
    const HttpResult result = HttpGet(server.url("stall/10"), options);
    closer.join();
    EXPECT_EQ(result.failure, HttpFailure::Cancelled);
}

// With a one-second stall limit a server that sends nothing fails as Transfer rather than
// Cancelled, and no file is left.
TEST_F(HttpClientNet, AServerThatStallsIsGivenUp) {
    HttpOptions options;
    options.stallTimeout = std::chrono::seconds(1);
    const HttpResult result = HttpDownload(server.url("stall/0"), downloads.file("setup.deb"), options);
    EXPECT_EQ(result.failure, HttpFailure::Transfer);
    EXPECT_TRUE(FolderEntries(downloads.path()).empty());
}

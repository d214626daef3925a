/*
 * Exercises HttpGet against a LoopbackHttpServer that serves a canned answer for each path: a
 * status, a body, a content encoding, a delay or a hang-up. Each test checks the HttpResponse
 * fields ok, status, body, error, cancelled and offline for one kind of outcome. The outcomes are
 * success, an HTTP error status, the size limit, a refused scheme or closed port, cancellation,
 * timeout, and a gzip body counted as it inflates. The last test drives the lower layer directly:
 * a CurlEasy handle run by PerformCancellable, whose result code DescribeFailure turns into text.
 * The network check is passed in as a lambda, so the online and offline cases both run on any
 * machine.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "model/network/CurlTransfer.h"
#include "model/network/HttpClient.h"
#include "support/GzipBytes.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackServer.h"

using namespace std::chrono_literals;

TEST(HttpGet, ReturnsTheBodyOrTellsWhyItFailed) {
    LoopbackHttpServer server;
    // A zero port counts as the server not listening, and the test stops here rather than report
    // unrelated failures.
    ASSERT_NE(server.port(), 0);
    // CR LF line ends check that the body comes back byte for byte, not normalised.
    const std::string fasta = ">gene1 from the web\r\nACGTACGT\r\n";
    server.set("/genes.fas", {200, fasta});
    server.set("/broken", {500, "server trouble"});
    // hangUp makes the server close without answering; the only expectation later is a failure
    // with some message, not a particular text.
    server.set("/silent", {.status = 200, .body = "", .delay = 0ms, .hangUp = true});

    const HttpResponse fetched = HttpGet(server.url("/genes.fas"));
    EXPECT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, fasta);
    EXPECT_EQ(fetched.error, "");

    struct Case {
        const char* path;
        long status;
        const char* error;
    };
    // /missing is never set, so the server answers it with 404; each error text is built from the
    // status number.
    for (const Case& c : {Case{"/missing", 404, "HTTP status 404"}, Case{"/broken", 500, "HTTP status 500"}}) {
        const HttpResponse failed = HttpGet(server.url(c.path));
        EXPECT_FALSE(failed.ok) << c.path;
        EXPECT_EQ(failed.status, c.status);
        EXPECT_EQ(failed.error, c.error);
    }
    const HttpResponse hungUp = HttpGet(server.url("/silent"));
    EXPECT_FALSE(hungUp.ok);
    EXPECT_FALSE(hungUp.error.empty());
}

TEST(HttpGet, RefusesWhatItShouldNotFetch) {
    LoopbackHttpServer server;
    server.set("/big", {200, std::string(5000, 'A')});
    HttpGetOptions small;
    // 5000 bytes against a limit of 1000; the message writes the limit with a thousands separator.
    small.maxBytes = 1000;
    const HttpResponse big = HttpGet(server.url("/big"), small);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, "the answer is larger than 1,000 bytes");

    // Local files and other schemes are not fetched; a closed port fails at once.
    EXPECT_FALSE(HttpGet("file:///etc/hostname").ok);
    // The inner server is destroyed at the end of its block, so its port is closed when closedUrl
    // is fetched, and status 0 means no HTTP answer arrived.
    std::string closedUrl;
    {
        LoopbackHttpServer gone;
        closedUrl = gone.url("/x");
    }
    const HttpResponse refused = HttpGet(closedUrl);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

TEST(HttpGet, StopsWhenCancelledOrTimedOut) {
    LoopbackHttpServer server;
    // The 20 s delay is far beyond both the 200 ms cancel and the 1 s timeout, so any answer has
    // to come from stopping early.
    server.set("/slow", {.status = 200, .body = "late", .delay = 20s, .hangUp = false});
    std::atomic<bool> cancel{false};
    HttpGetOptions options;
    // HttpGet asks this callback during the transfer; the canceller thread sets the flag after 200
    // ms.
    options.cancelled = [&] { return cancel.load(); };
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse cancelled = HttpGet(server.url("/slow"), options);
    canceller.join();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, "cancelled");
    // Staying under 10 s shows that the cancel ended the wait, not the 20 s delay.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    HttpGetOptions impatient;
    impatient.timeoutSeconds = 1;
    const HttpResponse late = HttpGet(server.url("/slow"), impatient);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.cancelled);
    // Searching for "imed out" lets the check hold whether the message writes "Timed" or "timed".
    EXPECT_NE(late.error.find("imed out"), std::string::npos) << late.error;
}

TEST(HttpGet, LimitCountsACompressedAnswerAsItInflates) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    // exact inflates to exactly the limit and bomb to one byte more; both are small on the wire,
    // so only counting inflated bytes tells them apart.
    const std::string exact = GzippedZeros(100'000);
    const std::string bomb = GzippedZeros(100'001);
    ASSERT_FALSE(exact.empty());
    ASSERT_LT(bomb.size(), 1'000u);  // far below the limit on the wire
    server.set("/exact.fas", {.body = exact, .encoding = "gzip"});
    server.set("/bomb.fas", {.body = bomb, .encoding = "gzip"});
    HttpGetOptions limited;
    limited.maxBytes = 100'000;

    const HttpResponse fits = HttpGet(server.url("/exact.fas"), limited);
    ASSERT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.body, std::string(100'000, '\0'));
    const HttpResponse over = HttpGet(server.url("/bomb.fas"), limited);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "the answer is larger than 100,000 bytes");
    // Whatever body was kept before stopping stays within the limit.
    EXPECT_LE(over.body.size(), 100'000u);
}

TEST(HttpGet, FailureSaysWhatFailedAndOfflineOnlyWithoutANetwork) {
    // refusing.port() is the port whose connection the expected text calls refused.
    RefusingPort refusing;
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/v.txt";
    const std::string refusedText = "127.0.0.1:" + std::to_string(refusing.port()) + " refused the connection";
    struct Case {
        std::string url;
        bool networkUp;
        std::string text;
        bool offline;
    };
    // networkUp is what the lambda given to DescribeFailure returns; only the unknown host turns
    // into the offline message when it is false, while a refusal reads the same either way.
    const Case cases[] = {
        // A refusal is the server's answer, network or not.
        {refusedUrl, true, refusedText, false},
        {refusedUrl, false, refusedText, false},
        {"http://no-such-host.invalid/v.txt", true, "the server name no-such-host.invalid is not known", false},
        {"http://no-such-host.invalid/v.txt", false, "this computer is not online", true},
    };
    for (const Case& c : cases) {
        CurlEasy curl;
        curl_easy_setopt(curl.get(), CURLOPT_URL, c.url.c_str());
        // PerformCancellable gets empty options; only the failure description of its result code
        // is checked.
        const CurlTransferResult result = PerformCancellable(curl.get(), {});
        const TransferFailure failure =
            DescribeFailure(curl.get(), result.code, curl.errorBuffer(), [&] { return c.networkUp; });
        EXPECT_EQ(failure.text, c.text) << c.url;
        EXPECT_EQ(failure.offline, c.offline) << c.url;
    }
    // HttpGet reports the same text as DescribeFailure for a refusal, with offline left false.
    const HttpResponse refused = HttpGet(refusedUrl);
    EXPECT_EQ(refused.error, refusedText);
    EXPECT_FALSE(refused.offline);
}

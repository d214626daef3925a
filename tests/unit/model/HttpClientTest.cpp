/*
 * Runs HttpGet against a LoopbackHttpServer on this machine. Each path set on the server answers
 * with a given status and body, and can add a delay or a dropped connection. Each test checks the
 * ok, status, body, error and cancelled fields of the HttpResponse that comes back. HttpGetOptions
 * sets a size cap, a timeout and a cancel callback that is polled while the request waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "model/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;

TEST(HttpGet, ReturnsTheBodyOrTellsWhyItFailed) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const std::string fasta = ">gene1 from the web\r\nACGTACGT\r\n";
    server.set("/genes.fas", {200, fasta});
    server.set("/broken", {500, "server trouble"});
    // This path is set with hangUp, so it must give a failed response with some error text even
    // though its status is 200.
    server.set("/silent", {.status = 200, .body = "", .delay = 0ms, .hangUp = true});

    const HttpResponse fetched = HttpGet(server.url("/genes.fas"));
    EXPECT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, fasta);
    EXPECT_EQ(fetched.error, "");

    struct Case { const char* path; long status; const char* error; };
    // A path that was never set (404) and a set error (500) both keep their status, and the error
    // reads "HTTP status" followed by the number.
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
    small.maxBytes = 1000;
    const HttpResponse big = HttpGet(server.url("/big"), small);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, "the answer is larger than 1000 bytes");

    // Local files and other schemes are not fetched; a closed port fails at once.
    EXPECT_FALSE(HttpGet("file:///etc/hostname").ok);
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
    server.set("/slow", {.status = 200, .body = "late", .delay = 20s, .hangUp = false});
    std::atomic<bool> cancel{false};
    HttpGetOptions options;
    options.cancelled = [&] { return cancel.load(); };
    std::thread canceller([&] {
        // The flag turns true after 200 ms, long before the 20 s delay ends; the 10 s bound below
        // proves HttpGet noticed it instead of waiting for the answer.
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse cancelled = HttpGet(server.url("/slow"), options);
    canceller.join();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, "cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    HttpGetOptions impatient;
    impatient.timeoutSeconds = 1;
    const HttpResponse late = HttpGet(server.url("/slow"), impatient);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.cancelled);
    EXPECT_NE(late.error.find("imed out"), std::string::npos) << late.error;
}

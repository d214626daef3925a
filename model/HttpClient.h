#pragma once
#include <cstdint>
#include <functional>
#include <string>

// One HTTP GET through libcurl, answered into memory. Blocking: call it from a worker. Only http,
// https, ftp and ftps addresses are fetched; redirects are followed.

struct HttpGetOptions {
    long timeoutSeconds = 60;         // the whole transfer; 0: no limit
    long connectTimeoutSeconds = 15;
    std::uint64_t maxBytes = 0;       // a longer answer fails; 0: no limit
    // Polled while the transfer runs; true stops it.
    std::function<bool()> cancelled;
    // Bytes received so far and the announced total (0 when the server gave none).
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

struct HttpResponse {
    bool ok = false;      // a complete answer with a status below 400
    long status = 0;      // the HTTP status, 0 when no answer came
    std::string body;     // what arrived (also of a failed answer)
    std::string error;    // why it failed; "" when ok
    bool cancelled = false;
};

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options = {});

#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CancelToken;

// A small HTTP(S) client on libcurl for the program's few web requests: a GET whose body is wanted in
// memory (a version file, a dropped web address) and a download to a file (an installer). Only http:
// and https: addresses are followed, redirects included. Both calls block the calling thread: run
// them on a worker and give them the worker's cancel token.

struct HttpOptions {
    // Time allowed to reach the server (name look-up and connection).
    std::chrono::milliseconds connectTimeout{5000};
    // Gives up when the server sends nothing for this long (a server that stalls mid-answer).
    std::chrono::milliseconds stallTimeout{30000};
    // Limit for the whole request; zero means none (a large download over a slow line).
    std::chrono::milliseconds totalTimeout{0};
    // Called on the calling thread as bytes arrive: bytes received so far and the size the server
    // announced (0 while unknown). Also called while nothing arrives.
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
    // Stops the request promptly when set; the result then says cancelled.
    const CancelToken* cancel = nullptr;
    // HttpGet only: a larger body is refused, so a wrong address cannot fill the memory.
    std::size_t maxBodyBytes = 64u << 20;
};

enum class HttpFailure {
    None,
    NoConnection,  // the server could not be reached (name unknown, refused, no network, time-out)
    HttpError,     // the server answered with an error status (404, 500 ...)
    Transfer,      // the connection broke, stalled or the answer was incomplete or too large
    LocalFile,     // the download's file could not be written
    Cancelled,
};

struct HttpResult {
    HttpFailure failure = HttpFailure::None;
    int curlCode = 0;     // libcurl's result code (0 on success)
    long httpStatus = 0;  // the last response's status, 0 when none came
    std::string error;    // a readable reason, "" on success
    std::string body;     // HttpGet: the response body
    bool ok() const { return failure == HttpFailure::None; }
};

// GET the address; the body is returned in memory.
HttpResult HttpGet(const std::string& url, const HttpOptions& options = {});

// GET the address into the file at path. The bytes go to a hidden temporary file beside it that is
// renamed to path only when the whole answer has arrived and was written; any failure or a cancel
// removes it, and an existing file at path is then left as it was.
HttpResult HttpDownload(const std::string& url, const std::string& path, const HttpOptions& options = {});

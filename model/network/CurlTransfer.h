#pragma once
#include <curl/curl.h>

#include <functional>
#include <string>

// What the HTTP client and the mail sender share: libcurl's process-wide set-up and a transfer loop
// that a cancel token stops promptly.

// libcurl's global set-up, done once before the first transfer; callable from any thread.
void EnsureCurlInitialised();

struct [[nodiscard]] CurlTransferResult {
    CURLcode code = CURLE_OK;
    bool cancelled = false;
};

// Runs one prepared easy handle to its end on the calling thread. The waiting sleeps in poll() and
// wakes at least every 50 ms to ask cancelled (when given), so a closing window stops a transfer at
// once even while the server says nothing.
CurlTransferResult PerformCancellable(CURL* handle, const std::function<bool()>& cancelled);

// libcurl's short text for the code, followed by the detail it wrote into errorBuffer, if any.
std::string CurlErrorText(CURLcode code, const char* errorBuffer);

// True when this computer has a network connection besides the loopback: an interface that is up
// and running with an IPv4 address or an IPv6 address beyond the link.
bool NetworkIsUp();

// Why a transfer failed, in words a user reads ("127.0.0.1:25 refused the connection").
struct TransferFailure {
    std::string text;
    // The server was not reached because this computer has no network at all.
    bool offline = false;
};
// For a transfer on handle that ended with code; networkUp is asked only when the answer depends on it.
TransferFailure DescribeFailure(CURL* handle, CURLcode code, const char* errorBuffer,
                                const std::function<bool()>& networkUp = NetworkIsUp);

// Owns an easy handle.
class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    CURL* get() const { return handle_; }
    // The detail text of the last failure, for CURLOPT_ERRORBUFFER (already set on the handle).
    const char* errorBuffer() const { return errorBuffer_; }

private:
    CURL* handle_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

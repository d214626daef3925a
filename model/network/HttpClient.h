#pragma once
#include <cstdint>
#include <functional>
#include <string>

// HTTP GET through libcurl: an answer into memory (a version file, a dropped web address) or into a
// file (an installer). Blocking: call it from a worker. Only http, https, ftp and ftps addresses are
// fetched; redirects are followed to http and https addresses, and from an https address to https only.

struct HttpGetOptions {
    long timeoutSeconds = 60;  // the whole transfer; 0: no limit
    long connectTimeoutSeconds = 15;
    // Gives up when nothing arrives for this long (a server that stalls mid-answer); 0: no limit.
    long stallSeconds = 0;
    // A longer answer fails; counted as delivered, so a compressed answer counts inflated. 0: no limit.
    std::uint64_t maxBytes = 0;
    std::string caFile;  // certificates to trust besides the system's ("" = the system's only)
    // Polled while the transfer runs, also while the server is silent; true stops it at once.
    std::function<bool()> cancelled;
    // Bytes of the answer received so far and its announced total (0 when the server gave none); told
    // only for the wanted answer, never for a redirect or an error page.
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

struct [[nodiscard]] HttpResponse {
    bool ok = false;    // a complete answer with a status below 400
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string body;   // what arrived (also of a failed answer); HttpDownload: nothing
    std::string error;  // why it failed, in the user's words; "" when ok
    bool cancelled = false;
    // The server was not reached because this computer has no network connection.
    bool offline = false;
    int curlCode = 0;  // libcurl's result code; 0 on success
};

// True for an address that asks for TLS (https://, any case).
bool IsHttpsAddress(const std::string& url);

[[nodiscard]] HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options = {});

// The answer goes into the file at path, through a hidden temporary file beside it that is renamed
// to path only when the whole answer has arrived and is on the disk; a failure or a cancel removes
// it, and an existing file at path is then left as it was.
[[nodiscard]] HttpResponse HttpDownload(const std::string& url, const std::string& path,
                                        const HttpGetOptions& options = {});

/*
 * Fetches an http, https, ftp or ftps address with libcurl, either into a string (HttpGet) or into
 * a temporary file beside the target that is then renamed into place (HttpDownload). Each entry
 * point builds a Transfer record, lets Prepare set the shared options and aim libcurl's progress
 * and write data at it, chooses its own write callback, then calls Perform. The callbacks note an
 * oversized answer, a write error or a cancel in the Transfer, and Perform reads those notes after
 * the transfer to turn libcurl's result into an HttpResponse with a readable error.
 */
#include "model/network/HttpClient.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/network/CurlTransfer.h"
#include "model/basics/NumberText.h"
#include "model/files/TextFileWriter.h"

namespace {
// State shared by libcurl's callbacks and Perform for one request. Only HttpGet sets body and only
// HttpDownload sets fd, so each write callback touches only its own member.
struct Transfer {
    const HttpGetOptions* options = nullptr;
    std::string* body = nullptr;  // GET into memory
    bool tooLarge = false;
    int fd = -1;  // download: the temporary file
    std::uint64_t written = 0;
    int writeErrno = 0;
    CURL* handle = nullptr;  // set by Prepare
};

// A maxBytes of 0 disables the check. Example: maxBytes 1000, 900 bytes kept and a 200-byte chunk
// arriving gives 1100 > 1000, so the chunk is refused.
bool overLimit(const Transfer& transfer, std::uint64_t size) {
    return transfer.options->maxBytes != 0 && size > transfer.options->maxBytes;
}

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    if (overLimit(*transfer, transfer->body->size() + bytes)) {
        transfer->tooLarge = true;
        // tooLarge lets Perform name the real cause instead of the generic write error.
        return 0;  // ends the transfer with a write error
    }
    transfer->body->append(data, bytes);
    return bytes;
}

std::size_t ReceiveToFile(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    if (overLimit(*transfer, transfer->written + bytes)) {
        transfer->tooLarge = true;
        return 0;
    }
    // write() may store fewer bytes than asked or be interrupted by a signal, so it is repeated
    // until the whole chunk is stored; EINTR is retried rather than treated as a failure.
    for (std::size_t done = 0; done < bytes;) {
        const ssize_t put = ::write(transfer->fd, data + done, bytes - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            // Perform turns the kept errno into the message; returning 0 stops libcurl with a
            // write error.
            transfer->writeErrno = errno;
            return 0;
        }
        done += static_cast<std::size_t>(put);
    }
    transfer->written += bytes;
    return bytes;
}

int Progress(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    const HttpGetOptions& options = *transfer->options;
    // A nonzero return makes libcurl end with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
    // cancelled.
    if (options.cancelled && options.cancelled()) return 1;
    // Only the wanted answer counts: a redirect's or an error page's bytes are no progress.
    long status = 0;
    // Before the response headers arrive the status stays 0, so no progress is reported then.
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (options.progress && status >= 200 && status < 300)
        options.progress(static_cast<std::uint64_t>(received < 0 ? 0 : received),
                         static_cast<std::uint64_t>(total < 0 ? 0 : total));
    return 0;
}

// libcurl keeps the address of transfer, so it must live until Perform returns.
void Prepare(CURL* handle, const std::string& url, const HttpGetOptions& options, Transfer& transfer) {
    transfer.handle = handle;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    // A redirect stays on the web and never leaves TLS once the address asked for it.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsAddress(url) ? "https" : "http,https");
    if (!options.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Corvidane/2.3.0");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // libcurl aborts with CURLE_OPERATION_TIMEDOUT when the average speed stays below
    // LOW_SPEED_LIMIT bytes a second for LOW_SPEED_TIME seconds.
    if (options.stallSeconds > 0) {  // less than a byte a second for that long
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    }
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Progress runs only with this set to 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
}

long RedirectCount(CURL* handle) {
    long count = 0;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &count);
    return count;
}

std::string LastAddress(CURL* handle) {
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    // The effective URL is the last address tried, here the refused redirect target.
    return url ? url : "another address";
}

// Runs the prepared transfer and says how it ended.
HttpResponse Perform(const CurlEasy& curl, const std::string& url, const Transfer& transfer) {
    HttpResponse response;
    const CurlTransferResult result = PerformCancellable(curl.get(), transfer.options->cancelled);
    response.curlCode = result.code;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    // The order matters: a cancel comes first because Progress ends the transfer as an abort, and
    // the callbacks' notes come before the generic codes because they also end as
    // CURLE_WRITE_ERROR. A status of 400 or above arrives with CURLE_OK and fails only here; its
    // body is still kept by HttpGet.
    if (result.cancelled || result.code == CURLE_ABORTED_BY_CALLBACK) {
        response.cancelled = true;
        response.error = "cancelled";
    } else if (transfer.tooLarge) {
        response.error = "the answer is larger than " + GroupedNumber(transfer.options->maxBytes) + " bytes";
    } else if (transfer.writeErrno != 0) {
        response.error = std::string("cannot write the file: ") + std::strerror(transfer.writeErrno);
    } else if (result.code == CURLE_UNSUPPORTED_PROTOCOL && RedirectCount(curl.get()) > 0) {
        response.error = "the server sent the request on to " + LastAddress(curl.get()) + ", which is not " +
                         (IsHttpsAddress(url) ? "a secure (https) address" : "a web address");
    } else if (result.code != CURLE_OK) {
        const TransferFailure failure = DescribeFailure(curl.get(), result.code, curl.errorBuffer());
        response.error = failure.text;
        response.offline = failure.offline;
    } else if (response.status >= 400) {
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.ok = true;
    }
    return response;
}

HttpResponse NotStarted(const std::string& why) {
    HttpResponse response;
    // CURLE_FAILED_INIT marks an answer where no transfer ran; status stays 0 and ok false.
    response.curlCode = CURLE_FAILED_INIT;
    response.error = why;
    return response;
}
}  // namespace

bool IsHttpsAddress(const std::string& url) {
    return url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options) {
    CurlEasy curl;
    if (!curl.get()) return NotStarted("the HTTP library could not start");
    std::string body;
    Transfer transfer{&options, &body};
    Prepare(curl.get(), url, options, transfer);
    // With an empty string libcurl offers every encoding it supports and decodes the answer, so
    // maxBytes and progress count decoded bytes.
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Receive);
    HttpResponse response = Perform(curl, url, transfer);
    response.body = std::move(body);
    return response;
}

HttpResponse HttpDownload(const std::string& url, const std::string& path, const HttpGetOptions& options) {
    CurlEasy curl;
    if (!curl.get()) return NotStarted("the HTTP library could not start");
    std::string temporary;
    Transfer transfer{&options};
    // temporary receives the new file's path; on failure errno is read right away for the message.
    transfer.fd = CreateFileBeside(path, temporary);
    if (transfer.fd < 0) {
        HttpResponse response =
            NotStarted(std::string("cannot create a file beside ") + path + ": " + std::strerror(errno));
        response.curlCode = CURLE_WRITE_ERROR;
        return response;
    }
    Prepare(curl.get(), url, options, transfer);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &ReceiveToFile);
    HttpResponse response = Perform(curl, url, transfer);

    // The file counts only once it is on the disk whole.
    const bool synced = !response.ok || ::fsync(transfer.fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(transfer.fd) == 0;
    // Renaming within one directory replaces path in one step, so an existing file there is
    // untouched until the new one is complete.
    if (response.ok && (!synced || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)) {
        response.ok = false;
        response.curlCode = CURLE_WRITE_ERROR;
        response.error = std::string("cannot write ") + path + ": " + std::strerror(synced ? errno : syncError);
    }
    // Any failure, including a cancel or a failed rename, removes the temporary so no partial file
    // remains.
    if (!response.ok) ::unlink(temporary.c_str());
    return response;
}

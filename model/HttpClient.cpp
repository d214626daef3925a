#include "model/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/CancelToken.h"
#include "model/CurlTransfer.h"
#include "model/TextFileWriter.h"

namespace {
constexpr const char* UserAgent = "Corvidane/2.3.0";

struct Transfer {
    const HttpOptions* options = nullptr;
    // GET: the body.
    std::string* body = nullptr;
    bool tooLarge = false;
    // Download: the temporary file.
    int fd = -1;
    int writeErrno = 0;
};

size_t writeToMemory(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.body->size() + bytes > transfer.options->maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body->append(data, bytes);
    return bytes;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(transfer.fd, data + written, bytes - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            transfer.writeErrno = errno;
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    return bytes;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.options->cancel && transfer.options->cancel->cancelled()) return 1;
    if (transfer.options->progress)
        transfer.options->progress(static_cast<std::uint64_t>(received < 0 ? 0 : received),
                                   static_cast<std::uint64_t>(total < 0 ? 0 : total));
    return 0;
}

void prepare(CURL* handle, const std::string& url, const HttpOptions& options, Transfer& transfer) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // Less than one byte per second for the stall time ends the transfer.
    const long stallSeconds = static_cast<long>((options.stallTimeout.count() + 999) / 1000);
    if (stallSeconds > 0) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
}

// Fills the result from a finished transfer.
void conclude(CURL* handle, const CurlEasy& easy, const CurlTransferResult& outcome, const Transfer& transfer,
              HttpResult& result) {
    result.curlCode = outcome.code;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    if (outcome.cancelled || outcome.code == CURLE_ABORTED_BY_CALLBACK) {
        result.failure = HttpFailure::Cancelled;
        result.error = "cancelled";
        return;
    }
    if (outcome.code == CURLE_OK) return;

    curl_off_t connectTime = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    if (outcome.code == CURLE_HTTP_RETURNED_ERROR) {
        result.failure = HttpFailure::HttpError;
        result.error = "the server answered " + std::to_string(result.httpStatus);
    } else if (transfer.tooLarge) {
        result.failure = HttpFailure::Transfer;
        result.error = "the answer is larger than " + std::to_string(transfer.options->maxBodyBytes) + " bytes";
    } else if (transfer.writeErrno != 0) {
        result.failure = HttpFailure::LocalFile;
        result.error = std::string("cannot write the file: ") + std::strerror(transfer.writeErrno);
    } else {
        const bool neverConnected =
            connectTime == 0 && result.httpStatus == 0 &&
            (outcome.code == CURLE_COULDNT_RESOLVE_HOST || outcome.code == CURLE_COULDNT_RESOLVE_PROXY ||
             outcome.code == CURLE_COULDNT_CONNECT || outcome.code == CURLE_OPERATION_TIMEDOUT);
        result.failure = neverConnected ? HttpFailure::NoConnection : HttpFailure::Transfer;
        result.error = CurlErrorText(outcome.code, easy.errorBuffer());
    }
}

HttpResult failedToStart() {
    HttpResult result;
    result.failure = HttpFailure::Transfer;
    result.curlCode = CURLE_FAILED_INIT;
    result.error = "cannot start a web request";
    return result;
}
}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
    CurlEasy easy;
    if (!easy.get()) return failedToStart();
    HttpResult result;
    Transfer transfer;
    transfer.options = &options;
    transfer.body = &result.body;
    prepare(easy.get(), url, options, transfer);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, writeToMemory);
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    const CurlTransferResult outcome = PerformCancellable(easy.get(), options.cancel);
    conclude(easy.get(), easy, outcome, transfer, result);
    if (!result.ok()) result.body.clear();
    return result;
}

HttpResult HttpDownload(const std::string& url, const std::string& path, const HttpOptions& options) {
    CurlEasy easy;
    if (!easy.get()) return failedToStart();
    HttpResult result;
    std::string temporary;
    Transfer transfer;
    transfer.options = &options;
    transfer.fd = CreateFileBeside(path, temporary);
    if (transfer.fd < 0) {
        result.failure = HttpFailure::LocalFile;
        result.curlCode = CURLE_WRITE_ERROR;
        result.error = std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
        return result;
    }
    prepare(easy.get(), url, options, transfer);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, writeToFile);
    const CurlTransferResult outcome = PerformCancellable(easy.get(), options.cancel);
    conclude(easy.get(), easy, outcome, transfer, result);

    // The file counts only once it is on the disk whole.
    if (result.ok()) {
        const bool synced = ::fsync(transfer.fd) == 0;
        const int syncError = errno;
        const bool closed = ::close(transfer.fd) == 0;
        if (!synced || !closed) {
            result.failure = HttpFailure::LocalFile;
            result.curlCode = CURLE_WRITE_ERROR;
            result.error = std::string("cannot write the file: ") + std::strerror(synced ? errno : syncError);
        }
    } else {
        ::close(transfer.fd);
    }
    if (result.ok() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        result.failure = HttpFailure::LocalFile;
        result.curlCode = CURLE_WRITE_ERROR;
        result.error = std::string("cannot rename the file to ") + path + ": " + std::strerror(errno);
    }
    if (!result.ok()) ::unlink(temporary.c_str());
    return result;
}

/*
 * Fetches a URL with libcurl, either into memory or into a file, through one shared setup and one
 * reading of the outcome. Transfer carries the per-call state to the write and progress callbacks:
 * the caller's options, where the data goes, and whether the size limit or a file write failed.
 * Perform runs the transfer through PerformCancellable and then turns the libcurl code, the HTTP
 * status and those flags into an HttpResponse. A download goes to a temporary file beside the
 * destination, which is synced, closed and renamed over it only after success and is otherwise
 * unlinked.
 */
#include "model/HttpClient.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/CurlTransfer.h"
#include "model/TextFileWriter.h"

namespace {
struct Transfer {
    // The caller's options and the Transfer live on the calling function's stack for the whole
    // transfer.
    const HttpGetOptions* options = nullptr;
    // Used only by HttpGet.
    std::string* body = nullptr;  // GET into memory
    bool tooLarge = false;
    // Used only by HttpDownload.
    int fd = -1;                  // download: the temporary file
    std::uint64_t written = 0;
    int writeErrno = 0;
};

bool overLimit(const Transfer& transfer, std::uint64_t size) {
    // A maxBytes of 0 means no limit. For example, with a limit of 1000, 900 bytes held and 200
    // arriving, 1100 > 1000 and the chunk is refused.
    return transfer.options->maxBytes != 0 && size > transfer.options->maxBytes;
}

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // The limit is checked before appending, so the body never goes over it.
    if (overLimit(*transfer, transfer->body->size() + bytes)) {
        transfer->tooLarge = true;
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
    // The loop handles partial writes and retries on EINTR; any other errno is saved for the error
    // message.
    for (std::size_t done = 0; done < bytes;) {
        const ssize_t put = ::write(transfer->fd, data + done, bytes - done);
        if (put < 0) {
            if (errno == EINTR) continue;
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
    // Returning nonzero aborts the transfer, so cancellation is checked here as well as in
    // PerformCancellable's loop.
    if (options.cancelled && options.cancelled()) return 1;
    if (options.progress)
        options.progress(static_cast<std::uint64_t>(received < 0 ? 0 : received),
                         static_cast<std::uint64_t>(total < 0 ? 0 : total));
    return 0;
}

void Prepare(CURL* handle, const std::string& url, const HttpGetOptions& options, Transfer& transfer) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only these schemes are allowed, for the first request and for redirects, with at most 10
    // redirects.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Corvidane/2.3.0");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // libcurl aborts the transfer when it runs below 1 byte a second for stallSeconds.
    if (options.stallSeconds > 0) {  // less than a byte a second for that long
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    }
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // The progress callback is called only when this option is 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
}

// Runs the prepared transfer and says how it ended.
HttpResponse Perform(const CurlEasy& curl, const Transfer& transfer) {
    HttpResponse response;
    const CurlTransferResult result = PerformCancellable(curl.get(), transfer.options->cancelled);
    response.curlCode = result.code;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_CONNECT_TIME_T, &connectTime);
    // The checks run in this order, so a refused over-limit chunk is reported as too large, not as
    // the write error libcurl gives for it.
    if (result.cancelled || result.code == CURLE_ABORTED_BY_CALLBACK) {
        response.cancelled = true;
        response.error = "cancelled";
    } else if (transfer.tooLarge) {
        response.error = "the answer is larger than " + std::to_string(transfer.options->maxBytes) + " bytes";
    } else if (transfer.writeErrno != 0) {
        response.error = std::string("cannot write the file: ") + std::strerror(transfer.writeErrno);
    } else if (result.code != CURLE_OK) {
        // libcurl's detailed message is used when it wrote one; otherwise the generic text for the
        // code.
        response.error = curl.errorBuffer()[0] ? curl.errorBuffer() : curl_easy_strerror(result.code);
        // Counts as no connection only when nothing connected and no status came, so a timeout
        // after connecting is not counted.
        response.noConnection = connectTime == 0 && response.status == 0 &&
                                (result.code == CURLE_COULDNT_RESOLVE_HOST || result.code == CURLE_COULDNT_RESOLVE_PROXY ||
                                 result.code == CURLE_COULDNT_CONNECT || result.code == CURLE_OPERATION_TIMEDOUT);
    } else if (response.status >= 400) {
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.ok = true;
    }
    return response;
}

HttpResponse NotStarted(const std::string& why) {
    HttpResponse response;
    // No transfer ran, so the code is CURLE_FAILED_INIT and the error text is the reason given.
    response.curlCode = CURLE_FAILED_INIT;
    response.error = why;
    return response;
}
}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options) {
    CurlEasy curl;
    if (!curl.get()) return NotStarted("the HTTP library could not start");
    std::string body;
    Transfer transfer{&options, &body};
    Prepare(curl.get(), url, options, transfer);
    // The empty string offers every encoding libcurl supports; it decodes the data before Receive,
    // so the limit applies to decoded bytes.
    curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");  // any encoding libcurl can decode
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Receive);
    HttpResponse response = Perform(curl, transfer);
    // The body is kept even when the transfer failed.
    response.body = std::move(body);
    return response;
}

HttpResponse HttpDownload(const std::string& url, const std::string& path, const HttpGetOptions& options) {
    CurlEasy curl;
    if (!curl.get()) return NotStarted("the HTTP library could not start");
    std::string temporary;
    Transfer transfer{&options};
    // CreateFileBeside also fills temporary with the file's path; errno is read right after a
    // failure.
    transfer.fd = CreateFileBeside(path, temporary);
    if (transfer.fd < 0) {
        HttpResponse response = NotStarted(std::string("cannot create a file beside ") + path + ": " + std::strerror(errno));
        response.curlCode = CURLE_WRITE_ERROR;
        return response;
    }
    Prepare(curl.get(), url, options, transfer);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &ReceiveToFile);
    HttpResponse response = Perform(curl, transfer);

    // The file counts only once it is on the disk whole.
    const bool synced = !response.ok || ::fsync(transfer.fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(transfer.fd) == 0;
    // The rename is tried only when both sync and close succeeded, so the destination is replaced
    // only by a complete file.
    if (response.ok && (!synced || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)) {
        response.ok = false;
        response.curlCode = CURLE_WRITE_ERROR;
        // The message uses the errno of close or rename unless the sync itself failed.
        response.error = std::string("cannot write ") + path + ": " + std::strerror(synced ? errno : syncError);
    }
    // Every failure, cancellation included, removes the temporary file and leaves the destination
    // as it was.
    if (!response.ok) ::unlink(temporary.c_str());
    return response;
}

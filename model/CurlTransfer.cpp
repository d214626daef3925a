#include "model/CurlTransfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// The sockets the transfer holds open, so a cancel can cut them: otherwise a protocol that says
// goodbye (SMTP's QUIT) would wait for a silent server's answer while the handle is taken down.
int RecordSocket(void* sockets, curl_socket_t socket, curlsocktype) {
    static_cast<std::set<curl_socket_t>*>(sockets)->insert(socket);
    return CURL_SOCKOPT_OK;
}

int CloseSocket(void* sockets, curl_socket_t socket) {
    static_cast<std::set<curl_socket_t>*>(sockets)->erase(socket);
    return ::close(socket);
}
}  // namespace

CurlTransferResult PerformCancellable(CURL* handle, const std::function<bool()>& cancelled) {
    CurlTransferResult result;
    std::set<curl_socket_t> sockets;
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &RecordSocket);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &sockets);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &sockets);
    CURLM* multi = curl_multi_init();
    if (!multi) {
        result.code = CURLE_OUT_OF_MEMORY;
        return result;
    }
    curl_multi_add_handle(multi, handle);
    int running = 1;
    bool finished = false;
    while (!finished) {
        if (cancelled && cancelled()) {
            result.cancelled = true;
            result.code = CURLE_ABORTED_BY_CALLBACK;
            for (curl_socket_t socket : sockets) ::shutdown(socket, SHUT_RDWR);
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result.code = message->data.result;
                finished = true;
            }
        }
        if (!finished && running == 0) {
            // Nothing left to run but no end reported: treat as a failed transfer.
            result.code = CURLE_RECV_ERROR;
            break;
        }
        if (!finished) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    curl_multi_remove_handle(multi, handle);
    curl_multi_cleanup(multi);
    // The handle may outlive this call: it must not call back into the set that goes now.
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, nullptr);
    return result;
}

std::string CurlErrorText(CURLcode code, const char* errorBuffer) {
    std::string text = curl_easy_strerror(code);
    if (errorBuffer && *errorBuffer) {
        std::string detail = errorBuffer;
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
        if (detail != text) text += ": " + detail;
    }
    return text;
}

CurlEasy::CurlEasy() {
    EnsureCurlInitialised();
    handle_ = curl_easy_init();
    if (handle_) {
        curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    }
}

CurlEasy::~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
}

/*
 * Wraps libcurl for the network code: a one-time global setup, a transfer that can be cancelled,
 * and failure texts a user can read. PerformCancellable drives one easy handle through its own
 * multi handle, asking cancelled between rounds of at most 50 ms. Socket callbacks track the open
 * sockets in a set, so a cancel can shut them down. DescribeFailure turns a CURLcode, with the
 * handle's OS error, connect time and last URL, into a sentence. It asks networkUp (for example
 * NetworkIsUp) before blaming the computer being offline.
 */
#include "model/network/CurlTransfer.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <set>

void EnsureCurlInitialised() {
    static std::once_flag once;
    // std::call_once keeps first callers on several threads from setting up libcurl more than
    // once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// The sockets the transfer holds open, so a cancel can cut them: otherwise a protocol that says
// goodbye (SMTP's QUIT) would wait for a silent server's answer while the handle is taken down.
int RecordSocket(void* sockets, curl_socket_t socket, curlsocktype) {
    // CURL_SOCKOPT_OK lets libcurl go on and connect the socket as usual.
    static_cast<std::set<curl_socket_t>*>(sockets)->insert(socket);
    return CURL_SOCKOPT_OK;
}

int CloseSocket(void* sockets, curl_socket_t socket) {
    // The socket leaves the set before it is closed, so a later cancel never shuts a descriptor
    // number the system has given to something else.
    static_cast<std::set<curl_socket_t>*>(sockets)->erase(socket);
    return ::close(socket);
}
}  // namespace

CurlTransferResult PerformCancellable(CURL* handle, const std::function<bool()>& cancelled) {
    CurlTransferResult result;
    std::set<curl_socket_t> sockets;
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &RecordSocket);
    // The set lives on this call's stack; the callbacks are removed again before returning.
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
            // shutdown, not close, makes pending reads and writes fail at once while libcurl still
            // owns the sockets and closes them through CloseSocket.
            for (curl_socket_t socket : sockets) ::shutdown(socket, SHUT_RDWR);
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // Every queued message is read, and only this handle's DONE message ends the loop.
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
        // Waits up to 50 ms for socket activity, so cancelled is asked again soon even when the
        // server stays silent.
        if (!finished) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // The handle leaves the multi handle before cleanup, so the caller can still query it, as
    // DescribeFailure does.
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
        // The buffer's detail is added only when it says more than the code's own text.
        if (detail != text) text += ": " + detail;
    }
    return text;
}

bool NetworkIsUp() {
    ifaddrs* interfaces = nullptr;
    // A failed interface query does not count as offline.
    if (::getifaddrs(&interfaces) != 0) return true;  // cannot tell: do not claim it is offline
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP) ||
            !(entry->ifa_flags & IFF_RUNNING))
            continue;
        // Any non-loopback, up and running IPv4 interface counts as online. The loop stops at the
        // first one found.
        if (entry->ifa_addr->sa_family == AF_INET) up = true;
        if (entry->ifa_addr->sa_family == AF_INET6) {
            const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
            // Link-local and loopback IPv6 addresses alone give no route out, so they do not
            // count.
            up = !IN6_IS_ADDR_LINKLOCAL(&address) && !IN6_IS_ADDR_LOOPBACK(&address);
        }
    }
    ::freeifaddrs(interfaces);
    return up;
}

namespace {
// "host:port" of the address the transfer went to last ("the server" when libcurl has none).
std::string ServerOf(CURL* handle, bool withPort) {
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    char* host = nullptr;
    // CURLU_NON_SUPPORT_SCHEME lets the last URL parse even when its scheme is one the URL parser
    // does not know.
    if (!url || !parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return "the server";
    std::string server = host;
    curl_free(host);
    char* port = nullptr;
    if (withPort && curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        server += std::string(":") + port;
        curl_free(port);
    }
    return server;
}
}  // namespace

TransferFailure DescribeFailure(CURL* handle, CURLcode code, const char* errorBuffer,
                                const std::function<bool()>& networkUp) {
    // The second field marks the failure as the computer being offline.
    const TransferFailure offline{"this computer is not online", true};
    long osError = 0;
    curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &osError);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    const std::string server = ServerOf(handle, true);
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            if (!networkUp()) return offline;
            return {"the server name " + ServerOf(handle, false) + " is not known"};
        case CURLE_COULDNT_CONNECT:
            if (osError == ECONNREFUSED) return {server + " refused the connection"};
            if ((osError == ENETUNREACH || osError == EHOSTUNREACH || osError == ENETDOWN) && !networkUp())
                return offline;
            return {server + " cannot be reached"};
        case CURLE_OPERATION_TIMEDOUT:
            // A timeout with no connect time means the connection was never made. A later timeout
            // falls through to libcurl's own text.
            if (connectTime == 0) return {server + " did not answer in time"};
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            return {"the certificate of " + server + " is not trusted"};
        case CURLE_SSL_CONNECT_ERROR:
            return {"no secure connection to " + server + " could be made"};
        case CURLE_USE_SSL_FAILED:
            return {server + " offers no secure connection (STARTTLS)"};
        case CURLE_LOGIN_DENIED:
            return {server + " refused the login"};
        default:
            break;
    }
    return {CurlErrorText(code, errorBuffer)};
}

CurlEasy::CurlEasy() {
    EnsureCurlInitialised();
    handle_ = curl_easy_init();
    if (handle_) {
        curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
        // CURLOPT_NOSIGNAL keeps libcurl from using signals for timeouts, which a program with
        // several threads needs.
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    }
}

CurlEasy::~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
}

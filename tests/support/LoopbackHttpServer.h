#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP/1.1 server on a free loopback port, for tests of code that fetches over HTTP. It
// answers one request per connection from a table of paths (404 for the others), one connection
// at a time, on a thread of its own that ends with the object.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body{};
        std::chrono::milliseconds delay{0};  // waited before anything is sent
        bool hangUp = false;                 // closes the connection without an answer
        bool unsized = false;                // no Content-Length: the end of the connection ends the body
        bool truncate = false;               // announces the whole body, sends half of it and hangs up
        long stallAfter = -1;                // sends this many bytes of the body, then nothing more
        std::string location{};              // a Location header (with a 3xx status)
        std::string encoding{};              // a Content-Encoding header ("gzip": body is compressed)
    };

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void set(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    // The address of a path ("/genes.fas") on this server; 0 when the server could not start.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    static const char* reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    bool wait(std::chrono::milliseconds delay) {
        const auto end = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < end) {
            if (stop_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void answer(int connection) {
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            if (stop_ || ::poll(&readable, 1, 50) < 0) return;
            if (!(readable.revents & POLLIN)) continue;
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) return;
            request.append(chunk, static_cast<size_t>(got));
        }
        ++requests_;
        const size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        Reply reply{404, "not found", {}, false};
        {
            std::lock_guard lock(mutex_);
            if (auto found = replies_.find(path); found != replies_.end()) reply = found->second;
        }
        if (!wait(reply.delay) || reply.hangUp) return;
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                           "\r\nContent-Type: text/plain\r\n";
        if (!reply.unsized) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!reply.location.empty()) text += "Location: " + reply.location + "\r\n";
        if (!reply.encoding.empty()) text += "Content-Encoding: " + reply.encoding + "\r\n";
        text += "Connection: close\r\n\r\n";
        const size_t headerSize = text.size();
        text += reply.body;
        if (reply.truncate) text.resize(headerSize + reply.body.size() / 2);
        if (reply.stallAfter >= 0) text.resize(headerSize + std::min<size_t>(reply.stallAfter, reply.body.size()));
        for (size_t sent = 0; sent < text.size();) {
            const ssize_t put = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return;
            sent += static_cast<size_t>(put);
        }
        if (reply.stallAfter >= 0) waitForHangUp(connection);
    }

    // A stalled answer: nothing more is sent until the client gives up or the server ends.
    void waitForHangUp(int connection) {
        char chunk[256];
        while (!stop_) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 50) < 0) return;
            if ((readable.revents & (POLLIN | POLLHUP | POLLERR)) && ::recv(connection, chunk, sizeof chunk, 0) <= 0)
                return;
        }
    }

    void serve() {
        while (!stop_) {
            pollfd incoming{listener_, POLLIN, 0};
            if (::poll(&incoming, 1, 50) <= 0 || !(incoming.revents & POLLIN)) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            answer(connection);
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::thread thread_;
};

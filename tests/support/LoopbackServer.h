/*
 * Starts a server script as a child process with its standard output piped back, reads the first
 * line it prints to learn its port, and kills the child's whole process group when the object
 * goes. The constructor blocks until that line arrives, the pipe ends or 30 seconds pass.
 * started() tells whether a port was read, and only then is url() usable. RefusingPort and
 * SilentPort each hold one loopback socket on a kernel-chosen port for their scope: one never
 * listens and one never accepts.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// A test server of tests/support/servers/, run by Debian's Python on the loopback interface at a
// free port (so tests run in parallel), stopped with its whole process group at the end of scope.
class LoopbackServer {
public:
    // script: a file name under tests/support/servers/. Waits until the server printed its port.
    LoopbackServer(const std::string& script, const std::vector<std::string>& arguments) {
        int out[2];
        // When the pipe cannot be made, pid_ stays -1 and port_ stays 0, so started() is false and
        // the destructor has nothing to kill.
        if (::pipe(out) != 0) return;
        const std::string program = "/usr/bin/python3";
        std::vector<std::string> words{program, "-u",
                                       std::string(CORVIDANE_SOURCE_DIR) + "/tests/support/servers/" + script};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // argv points into the strings of words, so words must not change or go away before
        // posix_spawn has run.
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child closes its copy of the read end, so only the parent reads what the server
        // prints.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A process group of 0 makes the child lead a new group whose id is its own pid, so
        // kill(-pid_) reaches the server and whatever it starts, without signalling the test's own
        // group.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        // On failure pid_ is set back to -1, so readPort and the kill are skipped.
        if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(out[1]);
        // The parent's write end was closed just above, so once the child exits a read returns 0
        // and readPort stops at once instead of polling until the deadline.
        output_ = out[0];
        if (pid_ > 0) readPort();
    }
    ~LoopbackServer() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/" + path
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }

private:
    // Gathers output until a newline arrives. The 200 ms poll lets the 30 second deadline be
    // checked, and end of file or an error stops at once. For "PORT 41234\n", stoi reads 41234 and
    // stops at the newline. Any other first line leaves port_ at 0.
    void readPort() {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd poller{output_, POLLIN, 0};
            if (::poll(&poller, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        if (line.starts_with("PORT ")) port_ = std::stoi(line.substr(5));
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};

// A loopback port that refuses every connection: bound, never listening, held for the scope.
class RefusingPort {
public:
    // The zeroed port makes bind take a free port. Without listen, connections to it are refused,
    // and keeping the socket bound stops anything else from taking that port meanwhile.
    RefusingPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(socket_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A loopback port that takes connections but never says a word: a server that hangs.
class SilentPort {
public:
    SilentPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The kernel completes up to the backlog's handshakes by itself, so clients connect, but
        // with no accept and no send they never get a byte.
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket_, 8) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(socket_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

#include "model/runs/ProgramGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>

namespace {

// The guard's side, in a child forked from a process that may have many threads: only calls that are
// safe after such a fork (read, kill, close, _exit; no memory allocation).
[[noreturn]] void GuardMain(int channel) {
    // Keep nothing of the parent open but the channel: a copy of some pipe's writing end held here
    // would keep its reader waiting for an end that never comes.
    if (channel != 3) {
        ::dup2(channel, 3);
        channel = 3;
    }
    ::close_range(4, ~0U, 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        for (int standard = 0; standard < 3; ++standard) ::dup2(null, standard);
        if (null > 3) ::close(null);
    }
    // Out of the terminal's process group, deaf to the signals that end a whole session: the guard
    // ends only once the program it guards is gone.
    ::setpgid(0, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        ::sigaction(signal, &ignore, nullptr);

    constexpr int kMostGroups = 4096;
    pid_t groups[kMostGroups];
    int count = 0;
    for (;;) {
        std::int32_t message = 0;
        const ssize_t got = ::read(channel, &message, sizeof message);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof message)) break;  // the end: the guarded process is gone
        if (message > 0 && count < kMostGroups) {
            groups[count++] = message;
        } else if (message < 0) {
            for (int i = 0; i < count; ++i)
                if (groups[i] == -message) {
                    groups[i] = groups[--count];
                    break;
                }
        }
    }
    for (int i = 0; i < count; ++i)
        if (groups[i] > 1) ::kill(-groups[i], SIGKILL);
    ::_exit(0);
}

class Guard {
public:
    static Guard& instance() {
        static Guard guard;
        return guard;
    }

    bool start() {
        const std::lock_guard lock(mutex_);
        return channel_ >= 0 || restart();
    }

    bool registerGroup(pid_t group) {
        const std::lock_guard lock(mutex_);
        groups_.insert(group);
        return send(group) || restart();
    }

    void withdraw(pid_t group) {
        const std::lock_guard lock(mutex_);
        if (groups_.erase(group) > 0) (void)send(-group);
    }

    pid_t process() {
        const std::lock_guard lock(mutex_);
        return guard_;
    }

private:
    bool send(pid_t message) {
        if (channel_ < 0) return false;
        const std::int32_t value = message;
        ssize_t sent;
        do sent = ::send(channel_, &value, sizeof value, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(sizeof value);
    }

    // Starts a guard (again, when the last one is gone) and tells it every group still running.
    bool restart() {
        if (channel_ >= 0) {
            ::close(channel_);
            channel_ = -1;
        }
        if (guard_ > 0) ::waitpid(guard_, nullptr, WNOHANG);  // a guard someone killed
        guard_ = 0;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            GuardMain(ends[1]);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            return false;
        }
        guard_ = pid;
        channel_ = ends[0];
        for (const pid_t group : groups_)
            if (!send(group)) return false;
        return true;
    }

    std::mutex mutex_;
    int channel_ = -1;
    pid_t guard_ = 0;
    std::set<pid_t> groups_;  // registered and not withdrawn
};

}  // namespace

namespace ProgramGuard {

bool Start() { return Guard::instance().start(); }

bool Register(pid_t group) { return group > 1 && Guard::instance().registerGroup(group); }

void Withdraw(pid_t group) {
    if (group > 1) Guard::instance().withdraw(group);
}

pid_t GuardProcess() { return Guard::instance().process(); }

}  // namespace ProgramGuard

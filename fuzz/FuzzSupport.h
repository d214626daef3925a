#pragma once
// Shared pieces of the fuzz targets: a scratch folder per process, files written from the input,
// and a check that stops the run with a message when a property fails.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace fuzz {

// A folder of this process's own, on a memory file system when there is one, removed at exit.
inline const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/corvidane-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) std::abort();
        static std::string removal = "rm -rf '" + pattern + "'";
        std::atexit([] { std::system(removal.c_str()); });
        return pattern;
    }();
    return folder;
}

inline std::string File(const std::string& name) { return Folder() + "/" + name; }

inline std::string Write(const std::string& name, std::string_view bytes) {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A pipe that a thread fills with the bytes in chunks of sizes drawn from the seed (often tiny, at
// most largestChunk), for readers whose result must not depend on how their input arrives. The
// reader may stop early: closing the pipe (when this goes) ends the writer, whose write then fails
// with EPIPE instead of raising SIGPIPE.
class ChunkedPipe {
public:
    ChunkedPipe(std::string_view bytes, unsigned seed, size_t largestChunk) {
        static const bool sigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
        (void)sigpipeIgnored;
        if (pipe2(fds_, O_CLOEXEC) != 0) std::abort();
        writer_ = std::thread([this, bytes, seed, largestChunk] {
            unsigned state = seed * 2654435761u + 1;
            for (size_t at = 0; at < bytes.size();) {
                state = state * 1103515245u + 12345u;
                const size_t most = (state & 0x100) ? 7 : largestChunk;
                const size_t chunk = std::min<size_t>(bytes.size() - at, 1 + (state >> 16) % most);
                const ssize_t written = write(fds_[1], bytes.data() + at, chunk);
                if (written <= 0) break;  // the reader stopped early and closed its end
                at += static_cast<size_t>(written);
            }
            close(fds_[1]);
        });
    }
    ~ChunkedPipe() {
        close(fds_[0]);
        writer_.join();
    }
    ChunkedPipe(const ChunkedPipe&) = delete;
    ChunkedPipe& operator=(const ChunkedPipe&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fds_[0]); }

private:
    int fds_[2];
    std::thread writer_;
};

// Ends the run with the property that failed: libFuzzer keeps the input that did it.
#define FUZZ_CHECK(condition, what)                                                                     \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);           \
            std::abort();                                                                              \
        }                                                                                              \
    } while (false)

// Reads the input front to back: bytes, small numbers and texts for the targets that need several
// values out of one input.
class Input {
public:
    Input(const uint8_t* data, size_t size) : text_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return text_.empty(); }
    unsigned Byte() {
        if (text_.empty()) return 0;
        const auto byte = static_cast<unsigned char>(text_.front());
        text_.remove_prefix(1);
        return byte;
    }
    // A text up to the next NUL byte (the NUL is used up), or the rest.
    std::string Text() {
        const size_t end = text_.find('\0');
        std::string text(text_.substr(0, end));
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        return text;
    }
    std::string_view Rest() const { return text_; }

private:
    std::string_view text_;
};

}  // namespace fuzz

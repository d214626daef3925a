#pragma once
#include <cstddef>
#include <memory>

// Asks the kernel to back a large buffer with transparent huge pages: a result of hundreds of
// megabytes is then filled with far fewer page faults. Does nothing for buffers under 4 MB, and is
// only advice: the buffer works the same either way.
void AdviseHugePages(void* data, std::size_t size);

// Makes the pages of a large fresh buffer present on a few threads of its own, front to back, while
// its owner fills it: the kernel's zeroing of a gigabyte (and, in a virtual machine, the host's
// backing of it) then runs side by side instead of inside every first write. Only faults pages in,
// never writes a byte, so the owner may write anywhere at any time. Stops and waits for its threads
// when destroyed; does nothing on kernels without MADV_POPULATE_WRITE or for buffers under 64 MB.
class PagePrefaulter {
public:
    PagePrefaulter(char* data, std::size_t size);
    ~PagePrefaulter();
    PagePrefaulter(const PagePrefaulter&) = delete;
    PagePrefaulter& operator=(const PagePrefaulter&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

#include "model/basics/HugePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels answer EINVAL and nothing is done
#endif

void AdviseHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (size < 2 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

namespace {
constexpr std::size_t kPrefaultFrom = 64 << 20;
constexpr std::size_t kPrefaultStep = 8 << 20;
constexpr unsigned kPrefaultThreads = 4;
}  // namespace

struct PagePrefaulter::State {
    State(char* begin, std::size_t bytes) : data(begin), size(bytes) {}
    char* data;
    std::size_t size;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;

    void work() {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t at = next.fetch_add(kPrefaultStep, std::memory_order_relaxed);
            if (at >= size) return;
            // Not supported (an older kernel) or no memory: the owner's own writes fault the pages in.
            if (::madvise(data + at, std::min(kPrefaultStep, size - at), MADV_POPULATE_WRITE) != 0) return;
        }
    }
};

PagePrefaulter::PagePrefaulter(char* data, std::size_t size) {
    if (size < kPrefaultFrom) return;
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = std::min(kPrefaultThreads, cores > 1 ? cores - 1 : 0u);
    if (count == 0) return;
    // madvise wants a page-aligned start; the owner writes the bytes before it itself.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t aligned = (begin + page - 1) & ~(page - 1);
    if (aligned >= begin + size) return;
    state_ = std::make_unique<State>(reinterpret_cast<char*>(aligned), size - (aligned - begin));
    try {
        for (unsigned i = 0; i < count; ++i) state_->threads.emplace_back([state = state_.get()] { state->work(); });
    } catch (const std::system_error&) {
        // No thread to spare: the owner's writes fault the pages in as they always did.
    }
}

PagePrefaulter::~PagePrefaulter() {
    if (!state_) return;
    state_->stop = true;
    for (std::thread& thread : state_->threads) thread.join();
}

#include "model/basics/MemoryReach.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// MemAvailable + SwapFree of /proc/meminfo in bytes; -1 when it cannot be read.
std::int64_t SystemAvailable() {
    std::FILE* file = std::fopen("/proc/meminfo", "re");
    if (!file) return -1;
    long long available = -1;
    long long swapFree = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1)
            available = kilobytes;
        else if (std::sscanf(line, "SwapFree: %lld kB", &kilobytes) == 1)
            swapFree = kilobytes;
    }
    std::fclose(file);
    return available < 0 ? -1 : (available + swapFree) * 1024;
}

// The process's address space in use (VmSize), in bytes; -1 when it cannot be read.
std::int64_t AddressSpaceInUse() {
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (!file) return -1;
    long long pages = -1;
    const bool read = std::fscanf(file, "%lld", &pages) == 1;
    std::fclose(file);
    return read ? pages * ::sysconf(_SC_PAGESIZE) : -1;
}

// What a resource limit leaves when `used` of it is taken; -1 for no limit.
std::int64_t LeftUnder(int resource, std::int64_t used) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used < 0) return -1;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(limit.rlim_cur) - used);
}

}  // namespace

std::int64_t MemoryWithinReach() {
    std::int64_t reach = SystemAvailable();
    const std::int64_t inUse = AddressSpaceInUse();
    // The data limit counts the heap and private mappings, which the address space holds: taken
    // against the whole address space it errs on the safe side.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        const std::int64_t left = LeftUnder(resource, inUse);
        if (left >= 0) reach = reach < 0 ? left : std::min(reach, left);
    }
    return reach;
}

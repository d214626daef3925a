#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/basics/MemoryReach.h"
#include "model/files/FileHelpers.h"
#include "support/TempFolder.h"

namespace {
// The address space this process uses now, in bytes.
std::int64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}
}  // namespace

// Under a small address-space limit what may still be taken is what the limit leaves, and a file a
// reader would hold beyond it is refused with its size before a byte is read.
TEST(MemoryReach, AnAddressSpaceLimitIsWhatIsLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own mappings do not live under an address-space limit";
#else
    TempFolder temp;
    const std::string large = temp.write("large.fas", "");
    const std::string fitting = temp.write("fitting.fas", "");
    std::filesystem::resize_file(large, 200 << 20);
    std::filesystem::resize_file(fitting, 20 << 20);
    const std::int64_t reachBefore = MemoryWithinReach();
    ASSERT_GT(reachBefore, std::int64_t{256} << 20);  // this machine has more than the limit below
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr std::int64_t kLeft = 64 << 20;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(AddressSpaceInUse() + kLeft);
        int failures = 0;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(99);
        const std::int64_t reach = MemoryWithinReach();
        // The reading of the address space in use above holds a buffer of its own while it reads: the
        // reach may exceed what the limit left by those few pages.
        constexpr std::int64_t kMeasuringSlack = 1 << 20;
        if (reach > kLeft + kMeasuringSlack || reach < kLeft / 2) ++failures;
        const std::string said = "209,715,200 bytes, more than the memory free can hold (";
        if (!ReadRefusal(large, {.heldPerFileByte = 1}).starts_with(said)) ++failures;
        const FileText read = ReadTextFile(large);
        if (read.ok() || !read.failure.starts_with(said)) ++failures;
        if (!ReadRefusal(fitting, {.heldPerFileByte = 1}).empty()) ++failures;
        std::_Exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

#pragma once
#include <cstddef>

// Asks the kernel to back a large buffer with transparent huge pages: a result of hundreds of
// megabytes is then filled with far fewer page faults. Does nothing for buffers under 4 MB, and is
// only advice: the buffer works the same either way.
void AdviseHugePages(void* data, std::size_t size);

// A sequence set holds a whole file in many heap blocks; where page faults are costly (virtual
// machines), letting malloc use transparent huge pages loads a large file several times faster.
// glibc reads that setting only when a program starts, so this restarts the program once with
// GLIBC_TUNABLES=glibc.malloc.hugetlb=1 added. Returns (and the program goes on as it is) when the
// setting is already there or the restart fails.
void RestartWithHugePageMalloc(char** argv);

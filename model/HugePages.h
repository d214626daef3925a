#pragma once
#include <cstddef>

// Asks the kernel to back a large buffer with transparent huge pages: a result of hundreds of
// megabytes is then filled with far fewer page faults. Does nothing for buffers under 4 MB, and is
// only advice: the buffer works the same either way.
void AdviseHugePages(void* data, std::size_t size);

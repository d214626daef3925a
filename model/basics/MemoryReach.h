#pragma once
#include <cstdint>

// The bytes this process may still take: the smaller of what the system has available (memory it can
// give without swapping out other programs, plus free swap) and what the process's address-space and
// data limits leave it. -1 when none of these can be told.
[[nodiscard]] std::int64_t MemoryWithinReach();

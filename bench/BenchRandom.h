#pragma once
#include <cstdint>

// A fast, fixed-seed generator for benchmark inputs: the same files on every machine and run.
struct BenchRandom {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

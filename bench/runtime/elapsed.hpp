#pragma once

// Milliseconds between two readings of the steady clock, as the benchmarks
// print them.

#include <chrono>

namespace bench {

inline double ms_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace bench

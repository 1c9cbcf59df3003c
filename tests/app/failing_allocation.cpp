#include "failing_allocation.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t failing_from = 0;
thread_local int failing_times = 0;

}  // namespace

namespace test {

void fail_large_allocations(std::size_t bytes, int times) {
    failing_from = bytes;
    failing_times = times;
}

int large_allocations_to_fail() { return failing_times; }

}  // namespace test

void* operator new(std::size_t size) {
    if (failing_times > 0 && size >= failing_from) {
        --failing_times;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

// The replaced operator new takes its blocks from malloc, so free is the
// matching release; the compiler cannot see that pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

#include "allocation_limit.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> largest_allocation{std::numeric_limits<std::size_t>::max()};

}  // namespace

namespace test {

AllocationLimit::AllocationLimit(std::size_t bytes) { largest_allocation.store(bytes); }

AllocationLimit::~AllocationLimit() { largest_allocation.store(std::numeric_limits<std::size_t>::max()); }

}  // namespace test

void* operator new(std::size_t size) {
    if (size > largest_allocation.load()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// Not inlined: seen inlined beside a test's `new`, the compiler takes the
// free() inside for one that does not match the allocation.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#pragma once

#include <cstddef>

// Allocations that fail on request, as memory running out fails them: the
// test program's operator new, which otherwise allocates as usual.
namespace test {

// The next `times` allocations of at least `bytes` on this thread throw
// std::bad_alloc.
void fail_large_allocations(std::size_t bytes, int times = 1);

// How many of them are still to fail.
int large_allocations_to_fail();

}  // namespace test

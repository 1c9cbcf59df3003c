#pragma once

#include <cstddef>

namespace test {

// While one is alive, every allocation through operator new of more than
// `bytes` fails with std::bad_alloc, on every thread: memory running out
// where a large picture is built. The executable that uses it links
// allocation_limit.cpp, which replaces the global operator new.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace test

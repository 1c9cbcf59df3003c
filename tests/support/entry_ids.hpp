#pragma once

#include <cstdint>

#include "store/entry_id.hpp"

namespace viewer_test {

// An identifier whose last byte is `n`, easy to tell apart in failures.
inline store::EntryId id(uint8_t n) {
    store::EntryId id;
    id.bytes[15] = n;
    return id;
}

}  // namespace viewer_test

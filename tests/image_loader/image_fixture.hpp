#pragma once

#include <cstdint>
#include <vector>

#include "images/dib_fixture.hpp"

namespace viewer_test {

// A 24-bit bottom-up (top-down for a negative height) bitmap with a busy
// pattern.
inline std::vector<uint8_t> dib_of(int32_t width, int32_t height) {
    return test::make_dib({width, height, 24}, [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 0); });
}

}  // namespace viewer_test

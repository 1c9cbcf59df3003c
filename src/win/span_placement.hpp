#pragma once

#include <algorithm>
#include <cstdint>

// Plain arithmetic, free of the Windows API, so pure code may use it too.
namespace win {

// The start of a span of `size` (a window's width or height) moved as little
// as possible to lie within [low, high); a span longer than that starts at
// `low`, so a window's top-left corner with its caption stays in view.
// 64-bit, so no window or work area can overflow it.
constexpr int64_t place_span(int64_t start, int64_t size, int64_t low, int64_t high) {
    return size < high - low ? std::clamp(start, low, high - size) : low;
}

// The start of a span of `size` whose middle is the middle of the span
// [start, start + over).
constexpr int64_t centred_start(int64_t start, int64_t over, int64_t size) { return start + (over - size) / 2; }

}  // namespace win

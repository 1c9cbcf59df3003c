#pragma once

#include <cstdint>
#include <span>

namespace fuzz {

// One input in 32, chosen by its bytes so that a finding reproduces. For the
// checks that encode: under the address sanitizer an encoding costs about a
// hundred reads, as the codec's large buffers are fresh pages every time.
inline bool sampled(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211u;
    return hash % 32 == 0;
}

}  // namespace fuzz

#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "dib_fixture.hpp"

namespace test {

// A file with a well-formed RIFF/WEBP/VP8L header for a width × height
// picture and a VP8L payload of n bytes (zeros past the header), padded when
// n is odd. Enough for every header check; not decodable.
inline std::vector<std::uint8_t> webp_header_only(std::uint32_t width, std::uint32_t height, std::uint32_t n = 6) {
    std::vector<std::uint8_t> b(20 + n + (n & 1), 0);
    std::memcpy(b.data(), "RIFF", 4);
    put_u32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    std::memcpy(b.data() + 8, "WEBPVP8L", 8);
    put_u32(b, 16, n);
    b[20] = 0x2F;
    put_u32(b, 21, (width - 1) | (height - 1) << 14);
    return b;
}

inline bool alpha_hint(const std::vector<std::uint8_t>& webp) { return (webp.at(24) & 0x10) != 0; }

}  // namespace test

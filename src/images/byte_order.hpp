#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

namespace dib {

// Little-endian field readers. The caller has checked that offset + width
// bytes lie inside `bytes`; a violation is a broken invariant, not bad input.
inline void require_bytes(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    if (offset > bytes.size() || bytes.size() - offset < width) throw std::out_of_range("field past the end of the data");
}

inline std::uint16_t read_u16_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    require_bytes(bytes, offset, 2);
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline std::uint32_t read_u32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    require_bytes(bytes, offset, 4);
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline std::int32_t read_i32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(read_u32_le(bytes, offset));
}

// a × b × c, or nothing when it does not fit in 64 bits.
inline std::optional<std::uint64_t> checked_product(std::uint64_t a, std::uint64_t b, std::uint64_t c = 1) {
    std::uint64_t ab = 0;
    std::uint64_t abc = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return std::nullopt;
    return abc;
}

// The same as a buffer length: pixel buffers that cannot be addressed are a
// broken invariant of the caller.
inline std::size_t buffer_size(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const auto n = checked_product(a, b, c);
    if (!n || *n > SIZE_MAX) throw std::length_error("pixel buffer too large");
    return static_cast<std::size_t>(*n);
}

}  // namespace dib

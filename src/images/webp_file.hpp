#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "images/fit_size.hpp"
#include "images/image_error.hpp"

namespace dib {

// The largest width or height written as or read back from WebP (the format
// itself allows 16384).
inline constexpr std::uint32_t WEBP_MAX_SIDE = 16383;
inline constexpr std::uint32_t THUMB_MAX_SIDE = 128;
// The largest width × height of a WebP decoded for a thumbnail.
inline constexpr std::uint64_t THUMB_WEBP_MAX_PIXELS = 4194304;
// Bytes of a WebP file that check_webp_header needs.
inline constexpr std::size_t WEBP_HEADER_LEN = 25;

// Accepts only the form this program writes: a RIFF/WEBP file whose one chunk
// is VP8L, with exact lengths, signature 0x2F, version 0 and sides below
// 16384. `head` is the first bytes of the file (at least 25) or all of it;
// `total` is the file's length. Gives the width and height of the header.
std::expected<PictureSize, ImageError> check_webp_header(std::span<const std::uint8_t> head, std::uint64_t total);

namespace detail {
// The VP8L alpha-is-used bit: bit 28 of the 32-bit value at offset 21.
inline constexpr std::size_t kAlphaHintByte = 24;
inline constexpr std::uint8_t kAlphaHintBit = 0x10;
inline constexpr const char* kSideLimitReason = "読み戻せる WebP の幅・高さの上限（16383）を超える";
}  // namespace detail

}  // namespace dib

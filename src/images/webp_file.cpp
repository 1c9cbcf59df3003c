/*
 * Validates the fixed start of a WebP file and reads its size, accepting only a RIFF file whose
 * single VP8L chunk fills it. The lengths are matched against total, the whole file's length, so
 * head needs only the first bytes.
 */
#include "images/webp_file.hpp"

#include <cstring>

#include "images/byte_order.hpp"

namespace dib {
namespace {

constexpr std::uint8_t kSignature = 0x2F;
constexpr std::uint32_t kSizeField = 0x3FFF;
constexpr std::uint32_t kVersionBits = 0x20000000;

// Relies on the length check in check_webp_header having run first, as it compares four bytes
// without bounds checks.
bool tag_at(std::span<const std::uint8_t> bytes, std::size_t offset, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

}  // namespace

std::expected<PictureSize, ImageError> check_webp_header(std::span<const std::uint8_t> head, std::uint64_t total) {
    if (head.size() < WEBP_HEADER_LEN) return corrupt("WebP の見出しに満たない長さ");
    if (!tag_at(head, 0, "RIFF") || !tag_at(head, 8, "WEBP")) return corrupt("WebP の見出しが無い");
    if (!tag_at(head, 12, "VP8L")) return unsupported("可逆圧縮だけの単純な形の WebP ではない");
    const std::uint64_t riff_size = read_u32_le(head, 4);
    const std::uint64_t chunk_size = read_u32_le(head, 16);
    // A chunk_size of 101 is padded to 102, so total must be 122 and riff_size 114. Any further
    // chunk breaks both equalities.
    if (riff_size + 8 != total || 20 + chunk_size + (chunk_size & 1) != total) {
        return unsupported("VP8L のほかにチャンクがあるか、長さが合わない");
    }
    if (head[20] != kSignature) return corrupt("VP8L の見出しの印が無い");
    const std::uint32_t bits = read_u32_le(head, 21);
    // Any of the top three bits being set puts bits at or above this value.
    if (bits >= kVersionBits) return unsupported("VP8L の版が 0 ではない");
    const std::uint32_t width_field = bits & kSizeField;
    const std::uint32_t height_field = (bits >> 14) & kSizeField;
    if (width_field == kSizeField || height_field == kSizeField) {
        return unsupported(detail::kSideLimitReason);
    }
    // Each 14-bit field holds the side minus 1, so a field of 99 means 100 pixels. The all-ones
    // field was refused above, which keeps sides at 16383 or less.
    return PictureSize{width_field + 1, height_field + 1};
}

}  // namespace dib

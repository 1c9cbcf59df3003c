/*
 * Checks check_webp_header and read_u32_le. check_webp_header accepts only a RIFF/WEBP file with a
 * single VP8L chunk and returns its size. It needs only the first 25 bytes and the total file
 * length. Each table case starts from a header-only 7 × 5 file and applies one edit. The errors
 * tell Corrupt (not a WebP at all) from Unsupported (a WebP form this code does not read).
 */
#include <gtest/gtest.h>

#include <functional>

#include "images/byte_order.hpp"
#include "images/webp_file.hpp"
#include "webp_fixture.hpp"

namespace {

using dib::ImageError;
using Kind = ImageError::Kind;
using Bytes = std::vector<std::uint8_t>;

// Byte offsets in the header: 0 RIFF, 4 RIFF size, 8 WEBP, 12 chunk tag, 16 chunk length, 20
// signature, 21 the 32-bit field holding width − 1 and height − 1 in 14 bits each, then the alpha
// bit and the version.
TEST(CheckWebpHeader, AcceptsTheSimpleLosslessFormOnly) {
    using Edit = std::function<void(Bytes&)>;
    const Edit none = [](Bytes&) {};
    // byte, word and tag each return an edit that patches one byte, one little-endian 32-bit word
    // or one four-letter tag at a fixed offset.
    auto byte = [](std::size_t at, std::uint8_t v) -> Edit { return [=](Bytes& b) { b[at] = v; }; };
    auto word = [](std::size_t at, std::uint32_t v) -> Edit { return [=](Bytes& b) { test::put_u32(b, at, v); }; };
    auto tag = [](std::size_t at, const char* t) -> Edit { return [=](Bytes& b) { std::memcpy(&b[at], t, 4); }; };
    struct Case {
        const char* name;
        std::uint32_t n;
        Edit edit;
        // When no error is given, the header must be accepted as 7 × 5.
        std::optional<ImageError> error;  // nothing: accepted as 7 × 5
    };
    // Every mismatch between the RIFF size, the chunk length and the file length gives this one
    // message.
    const char* const lengths = "VP8L のほかにチャンクがあるか、長さが合わない";
    // With n = 6 the file is 26 bytes and its RIFF size is 18, so 17 is one short. With n = 7 the
    // pad byte makes 28 bytes. Byte 24 holds the alpha hint in 0x10 and the version in its top
    // three bits: 0x20 is version 1 and 0xE0 is version 7. A field of 0x3FFF stands for a side of
    // 16384.
    const Case cases[] = {
        {"well formed", 6, none, {}},
        {"odd payload with its pad byte", 7, none, {}},
        {"alpha hint is not checked", 6, [](Bytes& b) { b[24] |= 0x10; }, {}},
        {"24 bytes", 6, [](Bytes& b) { b.resize(24); }, ImageError{Kind::Corrupt, "WebP の見出しに満たない長さ"}},
        {"no RIFF", 6, tag(0, "RIFX"), ImageError{Kind::Corrupt, "WebP の見出しが無い"}},
        {"no WEBP", 6, tag(8, "AVI "), ImageError{Kind::Corrupt, "WebP の見出しが無い"}},
        {"extended", 6, tag(12, "VP8X"), ImageError{Kind::Unsupported, "可逆圧縮だけの単純な形の WebP ではない"}},
        {"lossy", 6, tag(12, "VP8 "), ImageError{Kind::Unsupported, "可逆圧縮だけの単純な形の WebP ではない"}},
        {"RIFF size one short", 6, word(4, 17), ImageError{Kind::Unsupported, lengths}},
        {"RIFF size near 4 GiB", 6, word(4, 0xFFFFFFFF), ImageError{Kind::Unsupported, lengths}},
        {"trailing byte", 6, [](Bytes& b) { b.push_back(0), test::put_u32(b, 4, 19); }, ImageError{Kind::Unsupported, lengths}},
        {"odd payload without pad byte", 7, [](Bytes& b) { b.pop_back(), test::put_u32(b, 4, 19); },
         ImageError{Kind::Unsupported, lengths}},
        {"chunk length near 4 GiB", 6, word(16, 0xFFFFFFFF), ImageError{Kind::Unsupported, lengths}},
        {"second chunk behind", 6, word(16, 2), ImageError{Kind::Unsupported, lengths}},
        {"signature", 6, byte(20, 0x2E), ImageError{Kind::Corrupt, "VP8L の見出しの印が無い"}},
        {"version 1", 6, byte(24, 0x20), ImageError{Kind::Unsupported, "VP8L の版が 0 ではない"}},
        {"version 7", 6, byte(24, 0xE0), ImageError{Kind::Unsupported, "VP8L の版が 0 ではない"}},
        {"width field 0x3FFF", 6, word(21, 0x3FFF | 4 << 14),
         ImageError{Kind::Unsupported, "読み戻せる WebP の幅・高さの上限（16383）を超える"}},
        {"height field 0x3FFF", 6, word(21, 6 | 0x3FFFu << 14),
         ImageError{Kind::Unsupported, "読み戻せる WebP の幅・高さの上限（16383）を超える"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = test::webp_header_only(7, 5, c.n);
        c.edit(file);
        // The whole file serves as the head, with its own size as the length.
        const auto size = dib::check_webp_header(file, file.size());
        if (c.error) {
            ASSERT_FALSE(size.has_value());
            EXPECT_EQ(size.error(), *c.error);
        } else {
            ASSERT_TRUE(size.has_value()) << dib::fmt_image_error(size.error());
            EXPECT_EQ(*size, (dib::PictureSize{7, 5}));
        }
    }
}

// n = 1000 makes a 1020-byte file. Only its first 25 bytes are passed, and the length alone must
// agree with the RIFF size.
TEST(CheckWebpHeader, JudgesAFileFromItsFirst25BytesAndLength) {
    const Bytes file = test::webp_header_only(16383, 2, 1000);
    const std::span<const std::uint8_t> head(file.data(), 25);
    EXPECT_EQ(dib::check_webp_header(head, file.size()), (dib::PictureSize{16383, 2}));
    EXPECT_EQ(dib::check_webp_header(head, file.size() + 1).error().detail,
              "VP8L のほかにチャンクがあるか、長さが合わない");
    // 24 bytes fall one short of the 25 that are needed.
    EXPECT_EQ(dib::check_webp_header(head.first(24), file.size()).error().detail, "WebP の見出しに満たない長さ");
}

// Reading at offset 2 needs bytes 2 to 5, one past the end. An offset near SIZE_MAX must be
// refused too, where offset + 4 would wrap around.
TEST(ReadU32Le, ReadsLittleEndianAndRefusesAFieldPastTheEnd) {
    const Bytes b{1, 2, 3, 4, 5};
    EXPECT_EQ(dib::read_u32_le(b, 0), 0x04030201u);
    EXPECT_EQ(dib::read_u32_le(b, 1), 0x05040302u);
    EXPECT_THROW(dib::read_u32_le(b, 2), std::out_of_range);
    EXPECT_THROW(dib::read_u32_le(b, SIZE_MAX - 1), std::out_of_range);
}

}  // namespace

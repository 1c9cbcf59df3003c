/*
 * Checks that win::random_bytes fills buffers, and that new_uuid_v4 with uuid_text gives version-4
 * UUIDs in lower-case hyphenated text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <vector>

#include "win/random.hpp"

namespace {

TEST(Random, FillsBuffersAndDiffers) {
    std::vector<uint8_t> a(4096), b(4096);
    win::random_bytes(a);
    win::random_bytes(b);
    // Two equal 4096-byte fills would show a fixed or unfilled source.
    EXPECT_NE(a, b);
    // 4096 random bytes take many distinct values; all zeros would mean nothing was written.
    EXPECT_GT(std::set<uint8_t>(a.begin(), a.end()).size(), 200u);
    // An empty buffer must be accepted.
    win::random_bytes({});
}

TEST(Random, UuidIsVersion4InCanonicalText) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = win::new_uuid_v4();
        // Byte 6's high nibble is the version, 4. Byte 8's top two bits are the variant, binary
        // 10. For example, 0xA5 >> 6 is 2 and shows as "a5", matching [89ab].
        EXPECT_EQ(id[6] >> 4, 4);
        EXPECT_EQ(id[8] >> 6, 2);
        const auto text = win::uuid_text(id);
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Random, UuidTextKeepsByteOrder) {
    // Bytes come out in array order, not reordered as a little-endian GUID structure would store
    // its first three fields.
    const win::Uuid id{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(win::uuid_text(id), "01234567-89ab-cdef-fedc-ba9876543210");
}

}  // namespace

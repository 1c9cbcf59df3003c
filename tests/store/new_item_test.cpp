/*
 * Checks that a new item gets a fresh random identifier and a creation time read from the system
 * clock during the call, keeps the formats it is given, and has no title.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "store/entry_rules.hpp"
#include "store/new_item.hpp"
#include "win/random.hpp"

namespace {

uint64_t now_file_time() {
    FILETIME ft{};
    ::GetSystemTimePreciseAsFileTime(&ft);
    // Joins the two 32-bit halves into one 64-bit count, the scale on which item.created is
    // compared below.
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

TEST(NewItem, FreshIdentifierAndCurrentTimeWithoutTitle) {
    const uint64_t before = now_file_time();
    const auto item = store::new_item_with_id({{"CF_UNICODETEXT", {'a', 0}, 13}});
    const uint64_t after = now_file_time();

    EXPECT_GE(item.created, before);
    EXPECT_LE(item.created, after);
    EXPECT_FALSE(item.title);
    ASSERT_EQ(item.formats.size(), 1u);
    EXPECT_EQ(item.formats[0].format_id, 13u);
    EXPECT_EQ(item.id.bytes[6] >> 4, 4);
    EXPECT_EQ(item.id.bytes[8] >> 6, 2);
    EXPECT_EQ(item.id.text(), win::uuid_text(item.id.bytes));
    EXPECT_NE(store::new_item_with_id({}).id, item.id);
    EXPECT_GT(store::modified_from_file_time(item.created), 1.7e9);
}

}  // namespace

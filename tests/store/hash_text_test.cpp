/*
 * Tests the text form of an entry hash. Writing always gives sixteen lowercase hex digits. Reading
 * accepts either case, one leading plus and extra leading zeros, and reports an error for anything
 * else.
 */
#include <gtest/gtest.h>

#include "store/hash_text.hpp"

namespace {

using store::parse_entry_hash;

TEST(HashText, WritesSixteenLowerCaseDigits) {
    EXPECT_EQ(store::entry_hash_text(0), "0000000000000000");
    EXPECT_EQ(store::entry_hash_text(0xcbf29ce484222325ULL), "cbf29ce484222325");
    EXPECT_EQ(parse_entry_hash(store::entry_hash_text(0xFEDCBA9876543210ULL)), 0xFEDCBA9876543210ULL);
}

TEST(HashText, ReadsHexWithOptionalPlus) {
    // A seventeenth significant digit overflows before the parser reaches the bad g, so that case
    // reports the size error rather than the digit error.
    const struct {
        const char* text;
        std::expected<uint64_t, std::string> value;
    } cases[] = {
        {"cbf29ce484222325", 0xcbf29ce484222325ULL},
        {"CBF29ce484222325", 0xcbf29ce484222325ULL},
        {"+cbf29ce484222325", 0xcbf29ce484222325ULL},
        {"0000000000000000000000001", 1},
        {"ffffffffffffffff", UINT64_MAX},
        {"", std::unexpected("cannot parse integer from empty string")},
        {"+", std::unexpected("invalid digit found in string")},
        {"-1", std::unexpected("invalid digit found in string")},
        {"12 ", std::unexpected("invalid digit found in string")},
        {"0x12", std::unexpected("invalid digit found in string")},
        {"10000000000000000", std::unexpected("number too large to fit in target type")},
        {"10000000000000000g", std::unexpected("number too large to fit in target type")},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_entry_hash(c.text), c.value) << c.text;
}

}  // namespace

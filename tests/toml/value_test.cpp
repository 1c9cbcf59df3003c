/*
 * Tests the TOML value model: tables that keep insertion order while still finding every key, deep
 * equality between parsed and code-built documents, copies that share nothing, and integer
 * conversions at the 64-bit limits. Key order is checked by comparing keys(t) with the expected
 * list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "table_keys.hpp"
#include "toml/parse.hpp"
#include "toml/value.hpp"

namespace {

using toml_test::keys;

TEST(TomlValue, TablesBuiltByCodeKeepInsertionOrderAndReplaceInPlace) {
    toml::Table t;
    t.insert("zeta", 1);
    t.insert("alpha", "x");
    t.insert("mid", true);
    // Inserting an existing key replaces its value but keeps its first position, so alpha stays
    // second while its value becomes the float 2.5.
    t.insert("alpha", 2.5);
    EXPECT_EQ(keys(t), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(t.find("alpha")->as_float()->value, 2.5);
    // erase reports whether a key was removed, so a second erase of the same key returns false.
    EXPECT_TRUE(t.erase("zeta"));
    EXPECT_FALSE(t.erase("zeta"));
    EXPECT_EQ(keys(t), (std::vector<std::string>{"alpha", "mid"}));

    // Past the size where a hash index takes over, lookups and replacement
    // still find every key.
    toml::Table big;
    for (int i = 0; i < 200; ++i) big.insert("k" + std::to_string(i), i);
    // Replacing k7 leaves the size at 200 and keeps k7 in slot 7, as the entries() check shows.
    big.insert("k7", "seven");
    EXPECT_EQ(big.size(), 200u);
    EXPECT_EQ(*big.find("k7")->as_string(), "seven");
    EXPECT_EQ(big.find("k199")->as_integer()->as_i64(), 199);
    EXPECT_EQ(big.entries()[7].key, "k7");
    // After k0 is erased, the keys after it must still be found and k0 must be gone.
    big.erase("k0");
    EXPECT_EQ(big.find("k150")->as_integer()->as_i64(), 150);
    EXPECT_EQ(big.find("k0"), nullptr);
}

TEST(TomlValue, EqualityIgnoresRangesAndEntryOrder) {
    // The parse sees b before table a and c before d, while the built table inserts a before b and
    // d before c; equality still holds, and the parsed nan equals the inserted quiet NaN.
    const auto parsed = toml::parse("b = [1, 'x']\n[a]\nc = 2020-01-01\nd = nan\n");
    ASSERT_TRUE(parsed.has_value());
    toml::Table inner;
    inner.insert("d", std::numeric_limits<double>::quiet_NaN());
    toml::DateTime date;
    date.date = toml::Date{2020, 1, 1};
    inner.insert("c", date);
    toml::Table built;
    built.insert("a", inner);
    built.insert("b", toml::Array{1, "x"});
    EXPECT_EQ(*parsed, built);

    toml::Table other = built;
    // One extra array element, or one float replaced by another, must break equality.
    other.find("b")->as_array()->emplace_back(false);
    EXPECT_NE(*parsed, other);
    other = built;
    other.find("a")->as_table()->insert("d", -std::numeric_limits<double>::infinity());
    EXPECT_NE(*parsed, other);

    // Integers compare by value, whatever form built them.
    EXPECT_EQ(toml::Value(std::uint64_t{5}), toml::Value(5));
    // Floats do not compare with IEEE ==: signed zeros differ here, while NaN matched above. An
    // integer never equals a float of the same number.
    EXPECT_NE(toml::Value(0.0), toml::Value(-0.0));
    EXPECT_NE(toml::Value(1), toml::Value(1.0));

    // Forty keys inserted in opposite orders still compare equal, and changing a single value
    // breaks equality.
    toml::Table large_a, large_b;
    for (int i = 0; i < 40; ++i) large_a.insert("k" + std::to_string(i), i);
    for (int i = 39; i >= 0; --i) large_b.insert("k" + std::to_string(i), i);
    EXPECT_EQ(large_a, large_b);
    large_b.insert("k3", 4);
    EXPECT_NE(large_a, large_b);
}

TEST(TomlValue, CopiesAreIndependentClones) {
    toml::Table original;
    toml::Table nested;
    nested.insert("list", toml::Array{1, 2});
    original.insert("nested", nested);
    toml::Table copy = original;
    // Growing the copy's nested array must leave the original's array at two elements.
    copy.find("nested")->as_table()->find("list")->as_array()->push_back(3);
    EXPECT_EQ(original.find("nested")->as_table()->find("list")->as_array()->size(), 2u);
    EXPECT_NE(copy, original);
}

TEST(TomlValue, IntegerConversionsAtTheEdges) {
    // INT64_MIN has no positive counterpart in int64, so its digits and its round trip are the
    // edge case. A negative value gives no u64, and a value above INT64_MAX gives no i64.
    EXPECT_EQ(toml::Integer::from_signed(INT64_MIN).digits(), "-9223372036854775808");
    EXPECT_EQ(toml::Integer::from_signed(INT64_MIN).as_i64(), INT64_MIN);
    EXPECT_EQ(toml::Integer::from_signed(-1).as_u64(), std::nullopt);
    EXPECT_EQ(toml::Integer::from_unsigned(UINT64_MAX).digits(), "18446744073709551615");
    EXPECT_EQ(toml::Integer::from_unsigned(UINT64_MAX).as_i64(), std::nullopt);
    EXPECT_EQ(toml::Integer::from_unsigned(0).digits(), "0");
}

}  // namespace

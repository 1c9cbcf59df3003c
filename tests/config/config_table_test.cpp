/*
 * Tests `config_to_toml_table`, which turns a `Config` into an ordered `toml::Table`. Keys follow
 * the order in which the record fields are declared, and nested records become sub-tables under
 * their parent. An unset optional is left out, while an empty list is still written as an empty
 * array. Enumerations become lowercase names. A u64 above the largest TOML integer makes the whole
 * conversion fail instead of wrapping.
 */
#include <gtest/gtest.h>

#include "config/config_table.hpp"
#include "config_samples.hpp"

namespace {

using namespace config;

// Collects keys in the table's iteration order, so the tests can compare the order itself and not
// just which keys are present.
std::vector<std::string> keys_of(const toml::Table& t) {
    std::vector<std::string> keys;
    for (const toml::Entry& e : t) keys.push_back(e.key);
    return keys;
}

TEST(ConfigTable, KeysInDeclarationOrderWithNestedRecordsUnderTheirParents) {
    const auto table = config_to_toml_table(default_config());
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(keys_of(*table), (std::vector<std::string>{"general", "history", "hotkey", "tools", "format_filter_default",
                                                        "format_filters", "capture_total_limit", "window_filters"}));
    // `popup_menu` and `tooltip` are the first and last keys of the hotkey table.
    const toml::Table& hotkey = *table->find("hotkey")->as_table();
    EXPECT_EQ(keys_of(hotkey).front(), "popup_menu");
    EXPECT_EQ(keys_of(hotkey).back(), "tooltip");
    // The default `viewer_position` is nullopt, so its key is omitted rather than written as an
    // empty value.
    EXPECT_FALSE(table->find("general")->as_table()->contains("viewer_position"));
    EXPECT_EQ(table->find("format_filters")->as_array()->size(), 3u);
    // An empty vector still produces its key, as an empty array.
    EXPECT_TRUE(table->find("window_filters")->as_array()->empty());
    const toml::Table& first_row = *(*table->find("format_filters")->as_array())[0].as_table();
    EXPECT_EQ(keys_of(first_row), (std::vector<std::string>{"format_name", "action", "save", "limit_size"}));
    EXPECT_EQ(*first_row.find("action")->as_string(), "add");
    // TOML integers are signed, so the u64 limit is read back through `as_i64`; 33554432 is the
    // first default row's limit.
    EXPECT_EQ(first_row.find("limit_size")->as_integer()->as_i64(), 33554432);
    EXPECT_EQ(*table->find("tools")->as_table()->find("text")->as_table()->find("quote_char")->as_string(), ">");
}

TEST(ConfigTable, PositionSitsBetweenHeightAndSettingsWidth) {
    Config c = default_config();
    // A set position becomes a two-element integer array, inserted between `viewer_height` and
    // `settings_width`.
    c.general.viewer_position = ViewerPosition{120, -8};
    c.hotkey.popup_menu.modifiers = {"ctrl", "alt"};
    const auto table = config_to_toml_table(c);
    ASSERT_TRUE(table.has_value());
    const toml::Table& general = *table->find("general")->as_table();
    const auto keys = keys_of(general);
    const auto at = std::find(keys.begin(), keys.end(), "viewer_position");
    ASSERT_NE(at, keys.end());
    EXPECT_EQ(*(at - 1), "viewer_height");
    EXPECT_EQ(*(at + 1), "settings_width");
    EXPECT_EQ(*general.find("viewer_position"), toml::Value(toml::Array{120, -8}));
    EXPECT_EQ(*table->find("hotkey")->as_table()->find("popup_menu")->as_table()->find("modifiers"),
              toml::Value(toml::Array{"ctrl", "alt"}));
}

TEST(ConfigTable, U64AboveTheLargestTomlIntegerFails) {
    // INT64_MAX, the largest value a TOML integer can hold.
    const uint64_t largest = 9223372036854775807u;
    // Each case names a u64 field and gives a setter for it, so one loop can test all three
    // fields.
    struct Case { const char* name; void (*set)(Config&, uint64_t); };
    const Case cases[] = {
        {"capture_total_limit", [](Config& c, uint64_t v) { c.capture_total_limit = v; }},
        {"add_interval_ms", [](Config& c, uint64_t v) { c.history.add_interval_ms = v; }},
        {"limit_size", [](Config& c, uint64_t v) { c.format_filters.back().limit_size = v; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config config = default_config();
        // Three boundary values per field: 0 and INT64_MAX convert, while INT64_MAX + 1 =
        // 9223372036854775808 must fail.
        c.set(config, 0);
        EXPECT_TRUE(config_to_toml_table(config).has_value());
        c.set(config, largest);
        EXPECT_TRUE(config_to_toml_table(config).has_value());
        c.set(config, largest + 1);
        const auto failed = config_to_toml_table(config);
        ASSERT_FALSE(failed.has_value());
        // The detail is a fixed Japanese prefix followed by the converter's message in
        // parentheses.
        EXPECT_EQ(config_error_to_string(failed.error()), "設定を書き出せません（u64 value was too large）");
    }
}

TEST(ConfigTable, ConversionIsRepeatable) {
    Config c = test::config_away_from_defaults();
    // The sample holds u64 values above the largest TOML integer, so they are lowered here or the
    // conversion would fail.
    c.capture_total_limit = 5;
    c.history.add_interval_ms = 6;
    c.format_filters[1].limit_size = 7;
    const auto a = config_to_toml_table(c);
    const auto b = config_to_toml_table(c);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*a, *b);
    // Checks against the defaults as well, so the test cannot pass with a converter that ignores
    // its input.
    EXPECT_NE(*a, *config_to_toml_table(default_config()));
}

}  // namespace

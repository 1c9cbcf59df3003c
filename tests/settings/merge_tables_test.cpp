/*
 * Checks the three-way merge that writes the dialog's settings over settings changed elsewhere
 * while it was open. merge_setting_tables takes the tables from when the dialog opened (initial),
 * from the dialog (edited) and from now (current); merge_settings does the same for Configs. A
 * leaf or array the dialog left equal to initial keeps the live value, and one it changed takes
 * the edited value. Tables merge key by key, but arrays, arrays of tables included, are only taken
 * whole.
 */
#include "settings/merge_tables.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_table.hpp"
#include "settings/merge_settings.hpp"
#include "toml/parse.hpp"

namespace {

toml::Table table(std::string_view text) {
    auto parsed = toml::parse(text);
    // A text that fails to parse marks the test failed and gives an empty table, so the comparison
    // fails too.
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : toml::Table{};
}

// Keys keep the order they are inserted, which the key-order tests rely on.
toml::Table built(std::initializer_list<std::pair<std::string, toml::Value>> entries) {
    toml::Table t;
    for (const auto& [key, value] : entries) t.insert(key, value);
    return t;
}

std::vector<std::string> keys_of(const toml::Table& t) {
    std::vector<std::string> keys;
    for (const toml::Entry& e : t) keys.push_back(e.key);
    return keys;
}

TEST(MergeSettingTables, TakesTheLiveValueWhereTheDialogChangedNothing) {
    struct Case {
        const char* name;
        const char* initial;
        const char* edited;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {"unchanged leaf keeps a change made elsewhere", "[g]\nw = 900\nh = 700\n", "[g]\nw = 900\nh = 700\n",
         "[g]\nw = 1000\nh = 700\n", "[g]\nw = 1000\nh = 700\n"},
        {"changed leaf wins over the live value", "[g]\nw = 900\n", "[g]\nw = 800\n", "[g]\nw = 1000\n",
         "[g]\nw = 800\n"},
        {"nested tables merge key by key", "[h.g]\non = false\nn = 5\n", "[h.g]\non = true\nn = 5\n",
         "[h.g]\non = false\nn = 7\n", "[h.g]\non = true\nn = 7\n"},
        {"an unchanged array keeps the live array", "m = [\"alt\"]\n", "m = [\"alt\"]\n", "m = [\"ctrl\", \"alt\"]\n",
         "m = [\"ctrl\", \"alt\"]\n"},
        {"a changed array is taken whole", "m = [\"alt\", \"ctrl\"]\n", "m = [\"alt\", \"shift\"]\n",
         "m = [\"win\", \"ctrl\"]\n", "m = [\"alt\", \"shift\"]\n"},
        {"arrays of tables are never merged row by row",
         "[[f]]\nn = \"A\"\nl = 1\n[[f]]\nn = \"B\"\nl = 2\n", "[[f]]\nn = \"A\"\nl = 9\n[[f]]\nn = \"B\"\nl = 2\n",
         "[[f]]\nn = \"A\"\nl = 1\n[[f]]\nn = \"B\"\nl = 8\n", "[[f]]\nn = \"A\"\nl = 9\n[[f]]\nn = \"B\"\nl = 2\n"},
        {"a value that became a table is the edited one", "x = 1\n", "[x]\ny = 2\n", "x = 3\n", "[x]\ny = 2\n"},
        {"a key the initial settings lack is the edited one", "", "[g]\np = [1, 2]\n", "[g]\np = [3, 4]\n",
         "[g]\np = [1, 2]\n"},
        {"a key the live settings lack is the edited one", "[g]\np = [1, 2]\n", "[g]\np = [1, 2]\n", "[g]\n",
         "[g]\np = [1, 2]\n"},
        {"a key only the live settings hold stays", "[g]\nw = 1\n", "[g]\nw = 1\n", "[g]\nw = 1\np = [5, 6]\n",
         "[g]\nw = 1\np = [5, 6]\n"},
        {"a key absent from all three stays absent", "[g]\nw = 1\n", "[g]\nw = 1\n", "[g]\nw = 1\n",
         "[g]\nw = 1\n"},
    };
    // Each case parses all four texts and compares the merged table with the expected one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings::merge_setting_tables(table(c.initial), table(c.edited), table(c.current)),
                  table(c.expected));
    }
}

TEST(MergeSettingTables, ComparesDeeplyWhateverTheKeyOrder) {
    // Equal tables built in another key order count as unchanged.
    const toml::Table initial = built({{"t", built({{"a", 1}, {"b", toml::Array{1, 2}}})}});
    const toml::Table edited = built({{"t", built({{"b", toml::Array{1, 2}}, {"a", 1}})}});
    const toml::Table current = built({{"t", built({{"a", 5}, {"b", toml::Array{3}}})}});
    // The dialog's tables match the initial ones despite the reversed key order, so every live
    // value stays.
    EXPECT_EQ(settings::merge_setting_tables(initial, edited, current), current);

    // A change deep inside an array of tables takes the whole edited array.
    const toml::Value rows_a = toml::Array{built({{"n", "A"}, {"s", true}})};
    const toml::Value rows_b = toml::Array{built({{"n", "A"}, {"s", false}})};
    const toml::Value rows_c = toml::Array{built({{"n", "A"}, {"s", true}}), built({{"n", "B"}, {"s", true}})};
    // Values that are not tables also merge: the only row differs in s, so the edited array
    // replaces the live one and the live row B is lost.
    EXPECT_EQ(settings::merge_setting_tables(rows_a, rows_b, rows_c), rows_b);
}

TEST(MergeSettingTables, KeepsTheLiveOrderAndAddsNewKeysInTheEditedOrder) {
    const toml::Table initial = built({{"a", 1}});
    const toml::Table edited = built({{"z", 1}, {"a", 2}, {"m", 3}});
    const toml::Table current = built({{"c", 0}, {"a", 1}});
    const toml::Table merged = settings::merge_setting_tables(initial, edited, current);
    // Live keys keep their order (c, a). Keys new in edited follow in edited's order (z, m). a
    // takes the edited 2.
    EXPECT_EQ(keys_of(merged), (std::vector<std::string>{"c", "a", "z", "m"}));
    EXPECT_EQ(merged, built({{"c", 0}, {"a", 2}, {"z", 1}, {"m", 3}}));
}

TEST(MergeSettings, KeepsWhatChangedElsewhereAndWhatTheDialogChanged) {
    config::Config initial;
    initial.general.check_folder_permissions = true;
    config::Config current = initial;
    current.general.viewer_width = 1234;                            // the viewer was resized meanwhile
    current.general.viewer_position = config::ViewerPosition{5, 6};  // and placed for the first time
    current.general.check_folder_permissions = false;               // the folder warning turned it off
    config::Config edited = initial;
    edited.history.max = 99;
    edited.hotkey.popup_menu.modifiers = {"ctrl", "alt"};

    const auto merged = settings::merge_settings(initial, edited, current);
    ASSERT_TRUE(merged.has_value());
    config::Config expected = current;
    expected.history.max = 99;
    expected.hotkey.popup_menu.modifiers = {"ctrl", "alt"};
    // Only the two fields the dialog changed differ from the live Config.
    EXPECT_EQ(*merged, expected);
}

TEST(MergeSettings, ValuesBeyondTomlIntegersFailWithTheConfigText) {
    config::Config edited;
    // 2^63 is one past the largest TOML signed integer, so writing the Config fails. The error
    // carries the writer's message inside the failed text.
    edited.capture_total_limit = 9223372036854775808u;
    const auto merged = settings::merge_settings(config::Config{}, edited, config::Config{});
    ASSERT_FALSE(merged.has_value());
    EXPECT_EQ(merged.error(),
              settings::ApplyError::failed("設定を書き出せません（u64 value was too large）"));
}

}  // namespace

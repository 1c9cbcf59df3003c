/*
 * Pins the default configuration. Value-initialised records equal what the `default_*` functions
 * return. The test also fixes the three default capture rules, the total limit and the values that
 * start absent or empty.
 */
#include <gtest/gtest.h>

#include "config/config.hpp"

namespace {

using namespace config;

TEST(Defaults, ValueInitialisedRecordsAreTheDefaults) {
    EXPECT_EQ(Config{}, default_config());
    EXPECT_EQ(HotkeyConfig{}, default_hotkey_config());
    EXPECT_EQ(TextToolsConfig{}, default_text_tools_config());
    EXPECT_EQ(default_config().hotkey, default_hotkey_config());
    EXPECT_EQ(default_config().tools.text, default_text_tools_config());
}

// The default popup binding (Alt+C) differs from `Hotkey{}`. The reader uses `Hotkey{}` to fill
// missing keys once a binding table is present.
TEST(Defaults, PopupBindingIsAltCWhileABareBindingIsEmpty) {
    const Hotkey alt_c = default_hotkey_config().popup_menu;
    EXPECT_TRUE(alt_c.enabled);
    EXPECT_EQ(alt_c.modifiers, std::vector<std::string>{"alt"});
    EXPECT_EQ(alt_c.key, "C");
    // A present binding table fills its missing keys from the empty binding.
    EXPECT_EQ(Hotkey{}, (Hotkey{.enabled = false, .modifiers = {}, .key = ""}));
}

TEST(Defaults, CaptureRulesAndAbsentValues) {
    const Config c = default_config();
    ASSERT_EQ(c.format_filters.size(), 3u);
    // The expected name and size limit of each default row, in order.
    const std::pair<const char*, uint64_t> rows[] = {
        {"CF_UNICODETEXT", 33554432}, {"CF_DIB", 268435456}, {"CF_HDROP", 1048576}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(c.format_filters[i].format_name, rows[i].first);
        EXPECT_EQ(c.format_filters[i].action, FilterAction::Add);
        EXPECT_TRUE(c.format_filters[i].save);
        EXPECT_EQ(c.format_filters[i].limit_size, rows[i].second);
    }
    EXPECT_EQ(c.format_filter_default, FilterAction::Ignore);
    // 335544320 is ten times the first row's limit of 33554432.
    EXPECT_EQ(c.capture_total_limit, 335544320u);
    EXPECT_TRUE(c.window_filters.empty());
    EXPECT_FALSE(c.general.viewer_position.has_value());
    // The escape in the middle is three UTF-8 bytes, so the size in bytes is 2 + 3 + 2 = 7.
    EXPECT_EQ(c.history.grouping.folder_name_format, "%1\xE3\x80\x9C%2");
    EXPECT_EQ(c.history.grouping.folder_name_format.size(), 7u);
}

}  // namespace

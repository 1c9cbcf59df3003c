/*
 * Checks diff_config, which sorts the difference between two Configs into hot key, retention and
 * grouping flags, and retention_limit, whose sum saturates at the 32-bit maximum. It also checks
 * how filter settings convert to the settings dialog's list rows and cells, and back again. Each
 * diff case edits a default Config and compares it with an untouched default.
 */
#include "settings/config_changes.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "settings/filter_rows.hpp"

namespace {

using config::Config;
using settings::ConfigChanges;

TEST(ConfigChanges, WhatEachSettingSwitches) {
    struct Case {
        const char* name;
        std::function<void(Config&)> change;
        ConfigChanges expected;
    };
    // Changes to modifier or key letter case count as hot key changes. The menu size and the
    // viewer width raise no flag. Grouping numbers count even while grouping is off.
    const Case cases[] = {
        {"nothing", [](Config&) {}, {}},
        {"hot key off", [](Config& c) { c.hotkey.popup_menu.enabled = false; }, {.hotkeys = true}},
        {"modifiers added", [](Config& c) { c.hotkey.popup_menu.modifiers = {"ctrl", "alt"}; }, {.hotkeys = true}},
        {"modifier case", [](Config& c) { c.hotkey.popup_menu.modifiers = {"Alt"}; }, {.hotkeys = true}},
        {"key case", [](Config& c) { c.hotkey.popup_menu.key = "c"; }, {.hotkeys = true}},
        {"double press", [](Config& c) { c.hotkey.double_press_shift = config::DoublePressAction::Menu; },
         {.hotkeys = true}},
        {"menu size is not a hot key", [](Config& c) { c.hotkey.menu_max_items = 5; }, {}},
        {"history max", [](Config& c) { c.history.max = 31; }, {.retention = true}},
        {"grouping numbers while off", [](Config& c) { c.history.grouping.folders = 6; }, {.grouping = true}},
        {"folder names while off", [](Config& c) { c.history.grouping.folder_name_format = "%1"; },
         {.grouping = true}},
        {"grouping on, same total as max",
         [](Config& c) {
             // From the defaults, the limit moves from 30 to 60, so retention is flagged along
             // with grouping.
             c.history.max = 60;
             c.history.grouping.enabled = true;
         },
         {.retention = true, .grouping = true}},
        {"viewer size", [](Config& c) { c.general.viewer_width = 1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config after;
        c.change(after);
        EXPECT_EQ(settings::diff_config(Config{}, after), c.expected);
    }

    // Grouping turned on with 10 + 5 × 10 = 60 while the limit was 60.
    Config before;
    // Here the limit is already 60 through history.max, so turning grouping on leaves it at 60 and
    // only grouping is flagged.
    before.history.max = 60;
    Config after = before;
    after.history.grouping.enabled = true;
    EXPECT_EQ(settings::diff_config(before, after), (ConfigChanges{.grouping = true}));
}

TEST(ConfigChanges, RetentionLimitSaturates) {
    Config c;
    // With grouping off the limit is history.max, 30 by default; turning grouping on gives 60.
    EXPECT_EQ(settings::retention_limit(c), 30u);
    c.history.grouping.enabled = true;
    EXPECT_EQ(settings::retention_limit(c), 60u);
    // 100000 × 100000 = 10^10 is above 4294967295, so the result is held at that maximum.
    c.history.grouping.folders = 100000;
    c.history.grouping.items_per_folder = 100000;
    EXPECT_EQ(settings::retention_limit(c), 4294967295u);
    // One count is already at the maximum, so adding 1 × 1 must saturate instead of wrapping to 0.
    c.history.grouping = {true, 4294967295u, 1, 1, ""};
    EXPECT_EQ(settings::retention_limit(c), 4294967295u);
}

TEST(FilterRows, CellsAndNewRows) {
    EXPECT_EQ(settings::format_filter_row_cells(settings::new_format_row()),
              (std::vector<std::string>{"", "取り込む", "する", "0"}));
    EXPECT_EQ(settings::window_filter_row_cells(settings::new_window_row()),
              (std::vector<std::string>{"", "", "する"}));
    // The limit cell shows the text as the user typed it, spaces included, without parsing it.
    EXPECT_EQ(settings::format_filter_row_cells({"CF_DIB", " 1 0", config::FilterAction::Ignore, false}),
              (std::vector<std::string>{"CF_DIB", "無視", "しない", " 1 0"}));
    EXPECT_EQ(settings::window_filter_row_cells({"題", "Cls", false}), (std::vector<std::string>{"題", "Cls", "しない"}));

    // The default format filters give three rows, and converting those rows back reproduces the
    // defaults without any validation issue.
    const auto rows = settings::format_rows_from(config::default_format_filters());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (settings::FormatFilterRow{"CF_DIB", "268435456", config::FilterAction::Add, true}));
    std::vector<settings::ValidationIssue> issues;
    EXPECT_EQ(settings::format_filters_from(rows, issues), config::default_format_filters());
    EXPECT_TRUE(issues.empty());
}

}  // namespace

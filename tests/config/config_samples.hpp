/*
 * Shared test fixtures for the config tests: a gtest printer for `Config` and a sample
 * configuration that differs from the defaults. gtest calls `PrintTo` when an assertion on a
 * `Config` fails, so a failing comparison shows the TOML text the config would be written as.
 * `config_away_from_defaults` packs boundary integers, empty and non-ASCII strings, quotes,
 * backslashes and control characters into one value. The round-trip and conversion tests use it to
 * compare against `default_config()`.
 */
#pragma once

#include <ostream>

#include "config/config.hpp"
#include "config/write_config.hpp"

namespace config {

// Failures show a configuration as the text it would be written as.
inline void PrintTo(const Config& config, std::ostream* os) {
    // `render_config_text` can fail, for example on a u64 value a TOML integer cannot hold; the
    // error string is printed instead, so even an unwritable config still shows something.
    const auto text = render_config_text(config);
    *os << "\n" << (text ? *text : config_error_to_string(text.error()));
}

}  // namespace config

namespace test {

// A configuration with every field away from its default, strings of every
// written form included, and u64 values beyond the largest TOML integer.
inline config::Config config_away_from_defaults() {
    using namespace config;
    // Starts from the defaults, so only the fields set below are changed.
    Config c;
    // `viewer_height` is the u32 maximum and `viewer_position` holds the i32 minimum and maximum,
    // so the writer and reader are driven to the edges of both integer ranges.
    c.general = {.clipboard_watch = false, .show_trayicon = false, .viewer_always_on_top = true,
                 .start_hidden = true, .startup_clipboard_sync = false, .notify_action_errors = false,
                 .check_folder_permissions = true, .viewer_width = 0, .viewer_height = 4294967295,
                 .viewer_position = ViewerPosition{-2147483648, 2147483647}, .settings_width = 1,
                 .settings_height = 2};
    // `add_interval_ms` is the u64 maximum, above the largest TOML integer 9223372036854775807.
    // `sound_file` mixes backslashes with both quote kinds, and `folder_name_format` holds a tab,
    // non-ASCII text and runs of three apostrophes and three double quotes, so each string needs a
    // different written form.
    c.history = {.max = 0, .overlap_check = OverlapCheck::All, .add_interval_ms = 18446744073709551615u,
                 .save_on_exit = false, .save_on_change = true, .delete_on_send = false, .sound_on_add = true,
                 .sound_file = "C:\\Windows\\Media\\it's \"ding\".wav",
                 .grouping = {.enabled = true, .visible_items = 0, .folders = 4294967295, .items_per_folder = 7,
                              .folder_name_format = "第%1〜%2件\t「'''\"\"\"」"}};
    // The modifier list keeps its mixed case and an empty word exactly as given, and the key is a
    // lone double quote.
    c.hotkey = {.popup_menu = {.enabled = false, .modifiers = {"ctrl", "Shift", "", "win"}, .key = "\""},
                .auto_paste = false, .menu_max_items = 0, .menu_pinned_first = true,
                .menu_position = MenuPosition::Mouse, .double_press_ctrl = DoublePressAction::Menu,
                .double_press_shift = DoublePressAction::MenuHistory,
                .double_press_alt = DoublePressAction::Viewer,
                .tooltip = {.enabled = false, .delay_ms = 0, .max_chars = 4294967295, .max_lines = 1}};
    // An empty `quote_char`, tag text with embedded line breaks and a CRLF, and a `time_format`
    // made of two control characters and a backslash.
    c.tools.text = {.quote_char = "", .put_text_open = "<p class=\"x\">\n", .put_text_close = "\n</p>\r\n",
                    .delete_crlf_trim_leading = false, .word_break_width = 0, .convert_date_on_send = true,
                    .date_format = "yyyy'年'M'月'd'日'", .time_format = "\x01\x7F\\"};
    // Flipped from the default `Ignore`.
    c.format_filter_default = FilterAction::Add;
    // The second row's `limit_size` is 9223372036854775808, one above the largest TOML integer,
    // and its name is empty.
    c.format_filters = {
        {.format_name = "HTML Format", .action = FilterAction::Ignore, .save = false, .limit_size = 0},
        {.format_name = "", .action = FilterAction::Add, .save = true, .limit_size = 9223372036854775808u},
        {.format_name = "0xC1A2", .action = FilterAction::Ignore, .save = true, .limit_size = 1},
    };
    // Also one above the largest TOML integer, so this sample cannot pass through
    // `config_to_toml_table` unchanged.
    c.capture_total_limit = 9223372036854775808u;
    // One row with every string empty, and one with a non-ASCII title.
    c.window_filters = {
        {.title = "", .class_name = "", .ignore = false},
        {.title = "パスワード", .class_name = "Chrome_WidgetWin_1", .ignore = true},
    };
    // Returned by value, so each caller gets its own copy to modify.
    return c;
}

}  // namespace test

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/text_tools_config.hpp"

// The whole configuration of the program as `config.toml` holds it. Fields
// stand in declaration order: the writer emits keys in this order, and the
// positional (array) form of a table is read in this order.
namespace config {

enum class OverlapCheck : uint8_t { None, Last, All };
enum class MenuPosition : uint8_t { CaretUia, Caret, Mouse };
enum class FilterAction : uint8_t { Add, Ignore };
enum class DoublePressAction : uint8_t { None, Menu, MenuPinned, MenuHistory, Viewer };

struct ViewerPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ViewerPosition&) const = default;
};

struct GeneralConfig {
    bool clipboard_watch = true;
    bool show_trayicon = true;
    bool viewer_always_on_top = false;
    bool start_hidden = false;
    bool startup_clipboard_sync = true;
    bool notify_action_errors = true;
    bool check_folder_permissions = false;
    uint32_t viewer_width = 900;
    uint32_t viewer_height = 700;
    std::optional<ViewerPosition> viewer_position;  // unset until the viewer's placement is first saved
    uint32_t settings_width = 600;
    uint32_t settings_height = 640;
    bool operator==(const GeneralConfig&) const = default;
};

struct HistoryGroupingConfig {
    bool enabled = false;
    uint32_t visible_items = 10;
    uint32_t folders = 5;
    uint32_t items_per_folder = 10;
    std::string folder_name_format = "%1\xE3\x80\x9C%2";  // "%1〜%2" with U+301C WAVE DASH
    bool operator==(const HistoryGroupingConfig&) const = default;
};

struct HistoryConfig {
    uint32_t max = 30;  // 0 = no limit
    OverlapCheck overlap_check = OverlapCheck::Last;
    uint64_t add_interval_ms = 1000;
    bool save_on_exit = true;
    bool save_on_change = false;
    bool delete_on_send = true;
    bool sound_on_add = false;
    std::string sound_file;  // empty = the system's sound
    HistoryGroupingConfig grouping;
    bool operator==(const HistoryConfig&) const = default;
};

// One hot-key binding. It has no default record of its own: a table that
// lacks a key gives the empty value (false, no modifiers, empty key), while
// a missing binding as a whole is the one of `default_hotkey_config`.
struct Hotkey {
    bool enabled = false;
    std::vector<std::string> modifiers;  // "ctrl", "shift", "alt", "win", as written
    std::string key;
    bool operator==(const Hotkey&) const = default;
};

struct MenuTooltipConfig {
    bool enabled = true;
    uint32_t delay_ms = 500;
    uint32_t max_chars = 1024;
    uint32_t max_lines = 20;
    bool operator==(const MenuTooltipConfig&) const = default;
};

struct HotkeyConfig {
    Hotkey popup_menu{.enabled = true, .modifiers = {"alt"}, .key = "C"};
    bool auto_paste = true;
    uint32_t menu_max_items = 20;
    bool menu_pinned_first = false;
    MenuPosition menu_position = MenuPosition::CaretUia;
    DoublePressAction double_press_ctrl = DoublePressAction::None;
    DoublePressAction double_press_shift = DoublePressAction::None;
    DoublePressAction double_press_alt = DoublePressAction::None;
    MenuTooltipConfig tooltip;
    bool operator==(const HotkeyConfig&) const = default;
};

// One record with the text tools, which take it as their settings.
using TextToolsConfig = text::TextToolsConfig;

struct ToolsConfig {
    TextToolsConfig text;
    bool operator==(const ToolsConfig&) const = default;
};

struct FormatFilter {
    std::string format_name;
    FilterAction action = FilterAction::Add;
    bool save = false;
    uint64_t limit_size = 0;  // bytes; 0 = no limit
    bool operator==(const FormatFilter&) const = default;
};

struct WindowFilter {
    std::string title;       // part of the source window's title; empty = not used
    std::string class_name;  // the whole class name; empty = not used
    bool ignore = false;
    bool operator==(const WindowFilter&) const = default;
};

// CF_UNICODETEXT, CF_DIB and CF_HDROP, all added and saved, limited to
// 32 MiB, 256 MiB and 1 MiB.
std::vector<FormatFilter> default_format_filters();

// A value-initialised record holds the defaults of its fields, so `Config{}`
// equals `default_config()`.
struct Config {
    GeneralConfig general;
    HistoryConfig history;
    HotkeyConfig hotkey;
    ToolsConfig tools;
    FilterAction format_filter_default = FilterAction::Ignore;
    std::vector<FormatFilter> format_filters = default_format_filters();
    uint64_t capture_total_limit = 335544320;  // bytes; 0 = no limit
    std::vector<WindowFilter> window_filters;
    bool operator==(const Config&) const = default;
};

// Every default: the sections above, `default_hotkey_config`,
// `default_text_tools_config`, the three default format filters and no
// window filters.
Config default_config();

// Alt+C enabled, auto-paste on, 20 entries, history first, caret through UI
// Automation, no double-press actions, tooltip on (500 ms, 1024 characters,
// 20 lines).
HotkeyConfig default_hotkey_config();

// ">", "<TAG>", "</TAG>", trimming on, width 80, no date conversion, empty
// formats.
TextToolsConfig default_text_tools_config();

}  // namespace config

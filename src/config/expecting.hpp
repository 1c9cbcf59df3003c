/*
 * Each record's name is passed to make_schema as the name of its reading shape. An error inside a
 * nested table therefore names the record whose schema was reading it.
 */
#pragma once

#include <string_view>

// The names of the configuration records in reading errors ("invalid type:
// integer `5`, expected struct GeneralConfig").
namespace config {

// Used by deserialize_config for the root table, so a wrongly typed document names Config.
constexpr std::string_view expecting_config() { return "struct Config"; }
constexpr std::string_view expecting_general_config() { return "struct GeneralConfig"; }
constexpr std::string_view expecting_history_config() { return "struct HistoryConfig"; }
constexpr std::string_view expecting_history_grouping_config() { return "struct HistoryGroupingConfig"; }
constexpr std::string_view expecting_hotkey_config() { return "struct HotkeyConfig"; }
constexpr std::string_view expecting_hotkey() { return "struct Hotkey"; }
constexpr std::string_view expecting_menu_tooltip_config() { return "struct MenuTooltipConfig"; }
constexpr std::string_view expecting_tools_config() { return "struct ToolsConfig"; }
constexpr std::string_view expecting_text_tools_config() { return "struct TextToolsConfig"; }
constexpr std::string_view expecting_format_filter() { return "struct FormatFilter"; }
constexpr std::string_view expecting_window_filter() { return "struct WindowFilter"; }

}  // namespace config

#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "config/config_error.hpp"
#include "toml/typed_read.hpp"
#include "toml/value.hpp"

// Readers of `config.toml`. Every key is optional except the required keys
// of a filter row; keys they do not know are skipped (their numbers still
// checked); a table may also be given as an array of its values in
// declaration order. The first error met, with a table's keys taken in
// ascending byte order, ends the whole read.
namespace config {

toml::Read<GeneralConfig> deserialize_general_config(const toml::Value& value);
toml::Read<HistoryConfig> deserialize_history_config(const toml::Value& value);
toml::Read<HistoryGroupingConfig> deserialize_history_grouping_config(const toml::Value& value);
toml::Read<HotkeyConfig> deserialize_hotkey_config(const toml::Value& value);
toml::Read<Hotkey> deserialize_hotkey(const toml::Value& value);
toml::Read<MenuTooltipConfig> deserialize_menu_tooltip_config(const toml::Value& value);
toml::Read<ToolsConfig> deserialize_tools_config(const toml::Value& value);
toml::Read<TextToolsConfig> deserialize_text_tools_config(const toml::Value& value);
toml::Read<std::vector<FormatFilter>> deserialize_format_filters(const toml::Value& value);
toml::Read<std::vector<WindowFilter>> deserialize_window_filters(const toml::Value& value);

toml::Read<OverlapCheck> deserialize_overlap_check(const toml::Value& value);
toml::Read<MenuPosition> deserialize_menu_position(const toml::Value& value);
toml::Read<FilterAction> deserialize_filter_action(const toml::Value& value);
toml::Read<DoublePressAction> deserialize_double_press_action(const toml::Value& value);

// The top level: absent keys take the fields of `default_config`.
toml::Read<Config> deserialize_config(const toml::Table& root);

// Parses the text and reads it. A syntax error comes back as a reading error
// with the parser's message and range and an empty key path.
toml::Read<Config> parse_config(std::string_view text);

// `parse_config` with its failure as `Parse`, whose detail gives the line
// and column of the fault before the message.
std::expected<Config, ConfigError> read_config_text(std::string_view text);

}  // namespace config

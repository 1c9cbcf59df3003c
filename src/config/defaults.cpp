/*
 * Supplies the default settings, which are the value-initialised records, and the starting list of
 * clipboard format filters.
 */
#include "config/config.hpp"

#include "tools/format_names.hpp"

namespace config {

Config default_config() { return Config{}; }

HotkeyConfig default_hotkey_config() { return HotkeyConfig{}; }

TextToolsConfig default_text_tools_config() { return TextToolsConfig{}; }

std::vector<FormatFilter> default_format_filters() {
    // Each of the three rows adds and saves its format; they differ only in format name and
    // limit_size.
    return {
        {.format_name = std::string(text::kUnicodeTextFormat), .action = FilterAction::Add, .save = true, .limit_size = 33554432},
        {.format_name = std::string(text::kBitmapFormat), .action = FilterAction::Add, .save = true, .limit_size = 268435456},
        {.format_name = std::string(text::kFileListFormat), .action = FilterAction::Add, .save = true, .limit_size = 1048576},
    };
}

}  // namespace config

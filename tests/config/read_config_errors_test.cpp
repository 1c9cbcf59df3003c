#include <gtest/gtest.h>

#include "config/read_config.hpp"
#include "config_samples.hpp"

namespace {

using config::ConfigError;

// Each broken text with the exact detail of its `Parse` error: the line and
// the column (in characters) of the failing value, then the message.
TEST(ReadConfigErrors, BrokenTextsGiveTheMessageAndPosition) {
    // The name feeds `SCOPED_TRACE`, so a failing row in the table can be identified.
    struct Case { const char* name; std::string_view text; std::string_view detail; };
    const Case cases[] = {
        {"float for u32", "[general]\nviewer_width = 1.5\n",
         "2 行目、16 文字目: invalid type: floating point `1.5`, expected u32"},
        {"integer for bool", "[general]\nstart_hidden = 1\n",
         "2 行目、16 文字目: invalid type: integer `1`, expected a boolean"},
        {"string for bool", "[history]\nsave_on_exit = 'true'\n",
         "2 行目、16 文字目: invalid type: string \"true\", expected a boolean"},
        {"integer for string", "[history]\nsound_file = 1\n",
         "2 行目、14 文字目: invalid type: integer `1`, expected a string"},
        {"scalar for a record", "general = 5\n",
         "1 行目、11 文字目: invalid type: integer `5`, expected struct GeneralConfig"},
        {"scalar for tools", "tools = true\n",
         "1 行目、9 文字目: invalid type: boolean `true`, expected struct ToolsConfig"},
        {"scalar for a nested record", "[hotkey]\ntooltip = 'on'\n",
         "2 行目、11 文字目: invalid type: string \"on\", expected struct MenuTooltipConfig"},
        {"filter list as a table", "[format_filters]\nformat_name = 'x'\n",
         "1 行目、1 文字目: invalid type: map, expected a sequence"},
        {"modifiers not an array", "[hotkey.popup_menu]\nmodifiers = 'alt'\n",
         "2 行目、13 文字目: invalid type: string \"alt\", expected a sequence"},
        {"modifier not a string", "[hotkey.popup_menu]\nmodifiers = ['alt', 1]\n",
         "2 行目、21 文字目: invalid type: integer `1`, expected a string"},
        {"u32 too large", "[history]\nmax = 4294967296\n",
         "2 行目、7 文字目: invalid value: integer `4294967296`, expected u32"},
        {"u32 negative", "[history.grouping]\nfolders = -1\n",
         "2 行目、11 文字目: invalid value: integer `-1`, expected u32"},
        {"u64 negative", "capture_total_limit = -1\n",
         "1 行目、23 文字目: invalid value: integer `-1`, expected u64"},
        {"u64 too large", "[history]\nadd_interval_ms = 18446744073709551616\n",
         "2 行目、19 文字目: invalid value: integer `18446744073709551616`, expected u64"},
        {"i32 too large", "[general]\nviewer_position = [10, 3000000000]\n",
         "2 行目、24 文字目: invalid value: integer `3000000000`, expected i32"},
        {"position too short", "[general]\nviewer_position = [10]\n",
         "2 行目、19 文字目: invalid length 1, expected an array of length 2"},
        {"variant of two names", "format_filter_default = \"Ignore\"\n",
         "1 行目、25 文字目: unknown variant `Ignore`, expected `add` or `ignore`"},
        {"variant of three names", "[history]\noverlap_check = \"first\"\n",
         "2 行目、17 文字目: unknown variant `first`, expected one of `none`, `last`, `all`"},
        {"variant of five names", "[hotkey]\ndouble_press_alt = 'twice'\n",
         "2 行目、20 文字目: unknown variant `twice`, expected one of `none`, `menu`, `menu_pinned`, "
         "`menu_history`, `viewer`"},
        {"variant neither string nor table", "format_filter_default = 3\n",
         "1 行目、25 文字目: wanted string or table"},
        {"variant table without entry", "[hotkey]\nmenu_position = {}\n",
         "2 行目、17 文字目: wanted exactly 1 element, found 0 elements"},
        {"variant table with two entries", "format_filter_default = { add = {}, ignore = {} }\n",
         "1 行目、25 文字目: wanted exactly 1 element, more than 1 element"},
        {"missing filter key, inline row", "format_filters = [{ format_name = 'CF_TEXT', action = 'add' }]\n",
         "1 行目、19 文字目: missing field `save`"},
        {"missing filter keys, first named", "format_filters = [{ limit_size = 5 }]\n",
         "1 行目、19 文字目: missing field `format_name`"},
        {"missing filter key, section row",
         "[[format_filters]]\nformat_name = 'CF_TEXT'\nsave = true\n\n[[format_filters]]\nsave = true\n",
         "1 行目、1 文字目: missing field `action`"},
        {"missing window key", "[[window_filters]]\ntitle = 'x'\n", "1 行目、1 文字目: missing field `ignore`"},
        {"positional filter row of two", "format_filters = [['CF_TEXT', 'add']]\n",
         "1 行目、19 文字目: invalid length 2, expected struct FormatFilter with 4 elements"},
        {"positional filter row empty", "format_filters = [[]]\n",
         "1 行目、19 文字目: invalid length 0, expected struct FormatFilter with 4 elements"},
        {"positional window row of one", "window_filters = [['Notepad']]\n",
         "1 行目、19 文字目: invalid length 2, expected struct WindowFilter with 3 elements"},
        {"filter row of wrong kind", "format_filters = ['CF_TEXT']\n",
         "1 行目、19 文字目: invalid type: string \"CF_TEXT\", expected struct FormatFilter"},
        {"overflowing integer in an unknown key", "[general]\ncolour = [1, 340282366920938463463374607431768211456]\n",
         "2 行目、14 文字目: integer number overflowed"},
        {"overflowing float in an unknown key", "colour = { x = 1e999 }\n",
         "1 行目、16 文字目: floating-point number overflowed"},
        {"first error in byte order of the keys", "[general]\nviewer_width = 'a'\nclipboard_watch = 'b'\n",
         "3 行目、19 文字目: invalid type: string \"b\", expected a boolean"},
        {"column counts characters, not bytes",
         "hotkey = { popup_menu = { key = 'キー', enabled = 'はい' } }\n",
         "1 行目、49 文字目: invalid type: string \"はい\", expected a boolean"},
        {"quotes and controls escaped in the found string", "[general]\nstart_hidden = \"a\\\"b\\tc\"\n",
         "2 行目、16 文字目: invalid type: string \"a\\\"b\\tc\", expected a boolean"},
    };
    // Each case reads the text on its own, so one case's failure cannot hide another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `read_config_text` is the full text-to-`Config` entry point; these cases expect it to
        // fail.
        const auto result = config::read_config_text(c.text);
        ASSERT_FALSE(result.has_value());
        // Type, range and length faults also report `Kind::Parse`, not just TOML syntax errors.
        EXPECT_EQ(result.error().kind, ConfigError::Kind::Parse);
        // The detail must match exactly, including the position prefix and the quoting of the
        // value that was found.
        EXPECT_EQ(result.error().detail, c.detail);
    }
}

// `parse_config` also reports where the fault lies, as a key path that starts at the outermost
// key.
TEST(ReadConfigErrors, KeyPathNamesTheOuterKeyFirst) {
    struct Case { std::string_view text; std::vector<std::string> path; };
    // A row inside an array of tables adds no index to the path: a fault in any
    // `[[format_filters]]` row reports `format_filters` followed by the key.
    const Case cases[] = {
        {"[history.grouping]\nfolders = -5\n", {"history", "grouping", "folders"}},
        {"[hotkey.popup_menu]\nmodifiers = ['alt', 1]\n", {"hotkey", "popup_menu", "modifiers"}},
        {"[[format_filters]]\nformat_name = 'x'\naction = 'add'\nsave = 1\n", {"format_filters", "save"}},
        {"capture_total_limit = -1\n", {"capture_total_limit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // `parse_config` is used here, not `read_config_text`, because the checks need the error's
        // `path`.
        const auto result = config::parse_config(c.text);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().path, c.path);
    }
}

// Syntax errors come from the TOML parser, so only the position prefix is fixed; the message after
// it is only required to exist.
TEST(ReadConfigErrors, SyntaxErrorsCarryTheirPosition) {
    struct Case { const char* name; std::string_view text; std::string_view prefix; };
    // A key defined twice is reported at column 1 of its second definition; the other two cases
    // pin only the line.
    const Case cases[] = {
        {"key defined twice", "[general]\nstart_hidden = true\nstart_hidden = false\n", "3 行目、1 文字目: "},
        {"table defined twice", "[general]\n[history]\n[general]\n", "3 行目、"},
        {"unterminated string", "[tools.text]\nquote_char = '>\n", "2 行目、"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = config::read_config_text(c.text);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, ConfigError::Kind::Parse);
        EXPECT_TRUE(result.error().detail.starts_with(c.prefix)) << result.error().detail;
        // Something must follow the prefix, so a bare position with no message fails the test.
        EXPECT_GT(result.error().detail.size(), c.prefix.size());
    }
}

}  // namespace

/*
 * Reads TOML text into a `Config`. Keys that are absent keep their defaults, and unknown keys are
 * skipped whatever their value. A record or filter row may be written as a table or as a
 * positional array. An enumeration may be a name or a table with a single empty entry. `read_ok`
 * is the success path shared by every test in the file.
 */
#include <gtest/gtest.h>

#include "config/read_config.hpp"
#include "config_samples.hpp"

namespace {

using namespace config;

// On failure this records the error as a test failure and still returns `Config{}` (equal to the
// defaults), so the caller's comparison runs and reports too.
Config read_ok(std::string_view text) {
    auto result = read_config_text(text);
    EXPECT_TRUE(result.has_value()) << (result ? "" : config_error_to_string(result.error()));
    return result.value_or(Config{});
}

TEST(ReadConfig, EmptyAndUnknownOnlyTextsGiveTheDefaults) {
    // Key names are case-sensitive, so `Clipboard_Watch` is an unknown key and leaves
    // `clipboard_watch` alone. A date or time value where a record belongs is also ignored, while
    // an integer there is a Parse error (see the errors test).
    const std::string_view texts[] = {
        "",
        "# only a comment\n",
        "colour = [1, \"a\", {x = 2}]\n[general]\nClipboard_Watch = false\ncolour = [1, \"a\", {x = 2}]\n"
        "[history]\ncolour = 1\n[history.grouping]\ncolour = 1.5\n[hotkey]\ncolour = 1979-05-27\n"
        "[hotkey.tooltip]\ncolour = {}\n[tools]\ncolour = []\n[tools.text]\ncolour = 'x'\n[extra.table]\nx = 1\n",
        "[general]\n[history]\n[history.grouping]\n[hotkey.tooltip]\n[tools]\n[tools.text]\n",
        "general = 1979-05-27\nhistory = 07:32:00\n",
    };
    // Each text must produce exactly the defaults.
    for (const auto text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_ok(text), default_config());
    }
}

// A table that is present overrides only the keys it names; its other fields keep their defaults.
TEST(ReadConfig, TablesFillOnlyTheirMissingKeys) {
    const Config c = read_ok(
        "[history.grouping]\nenabled = true\n"
        "[hotkey]\nauto_paste = false\n"
        "[tools.text]\nword_break_width = 40\n");
    Config expected = default_config();
    expected.history.grouping.enabled = true;
    expected.hotkey.auto_paste = false;
    expected.tools.text.word_break_width = 40;
    EXPECT_EQ(c, expected);
}

// A binding table works differently: once `[hotkey.popup_menu]` is present, its missing keys come
// from `Hotkey{}`, so `enabled` is false and there are no modifiers. The same happens when the
// table holds only unknown keys or is given as a date. Modifiers are kept exactly as written:
// duplicates, case and empty words stay.
TEST(ReadConfig, PresentBindingTableTakesEmptyValuesForMissingKeys) {
    const Config c = read_ok("[hotkey.popup_menu]\nkey = 'V'\n");
    EXPECT_EQ(c.hotkey.popup_menu, (Hotkey{.enabled = false, .modifiers = {}, .key = "V"}));
    EXPECT_EQ(read_ok("hotkey = { popup_menu = 1979-05-27 }\n").hotkey.popup_menu, Hotkey{});
    EXPECT_EQ(read_ok("[hotkey.popup_menu]\ncolour = 1\n").hotkey.popup_menu, Hotkey{});
    EXPECT_EQ(read_ok("[hotkey.popup_menu]\nmodifiers = ['Ctrl', 'ctrl', '']\n").hotkey.popup_menu.modifiers,
              (std::vector<std::string>{"Ctrl", "ctrl", ""}));
}

// Array items fill fields in declaration order. A short array leaves the remaining fields at their
// defaults, and extra items, such as the trailing `'extra'` in hotkey, are dropped. The nested
// arrays `[true, 3]` and `[false, 1]` fill the first two fields of `grouping` and `tooltip`.
TEST(ReadConfig, ArrayFormsReadFieldsByPosition) {
    const Config c = read_ok(
        "general = [false, false]\n"
        "history = [50, 'all', 7, false, true, false, true, 'x', [true, 3]]\n"
        "hotkey = [[true, ['win'], 'Q'], false, 3, true, 'mouse', 'menu', 'viewer', 'menu_pinned', [false, 1], 'extra']\n"
        "tools = [['»']]\n");
    Config expected = default_config();
    expected.general.clipboard_watch = false;
    expected.general.show_trayicon = false;
    expected.history = {.max = 50, .overlap_check = OverlapCheck::All, .add_interval_ms = 7, .save_on_exit = false,
                        .save_on_change = true, .delete_on_send = false, .sound_on_add = true, .sound_file = "x",
                        .grouping = {.enabled = true, .visible_items = 3}};
    expected.hotkey = {.popup_menu = {.enabled = true, .modifiers = {"win"}, .key = "Q"},
                       .auto_paste = false, .menu_max_items = 3, .menu_pinned_first = true,
                       .menu_position = MenuPosition::Mouse, .double_press_ctrl = DoublePressAction::Menu,
                       .double_press_shift = DoublePressAction::Viewer,
                       .double_press_alt = DoublePressAction::MenuPinned,
                       .tooltip = {.enabled = false, .delay_ms = 1}};
    expected.tools.text.quote_char = "»";
    EXPECT_EQ(c, expected);
}

TEST(ReadConfig, PositionTakesTwoIntegersAndIgnoresTheRest) {
    // Only the first two items are used, so a third item of any type is ignored.
    for (const auto text : {"[general]\nviewer_position = [10, -20]\n", "[general]\nviewer_position = [10, -20, 'z']\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_ok(text).general.viewer_position, (ViewerPosition{10, -20}));
    }
    // The full i32 range is accepted.
    EXPECT_EQ(read_ok("[general]\nviewer_position = [-2147483648, 2147483647]\n").general.viewer_position,
              (ViewerPosition{INT32_MIN, INT32_MAX}));
}

// In the table form, the entry's value must be an empty table or an empty array.
TEST(ReadConfig, EnumerationsAcceptANameOrATableOfOneEmptyEntry) {
    struct Case { std::string_view text; FilterAction action; };
    const Case cases[] = {
        {"format_filter_default = 'add'\n", FilterAction::Add},
        {"format_filter_default = { ignore = {} }\n", FilterAction::Ignore},
        {"format_filter_default = { add = [] }\n", FilterAction::Add},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_ok(c.text).format_filter_default, c.action);
    }
    // The kind named after "found" is the reader's own wording; the rest is fixed.
    const std::pair<std::string_view, std::string_view> faults[] = {
        {"format_filter_default = { ignore = 1 }\n", "expected table, found "},
        {"format_filter_default = { ignore = { x = 1 } }\n", "expected empty table"},
        {"format_filter_default = { ignore = [1] }\n", "expected empty array"},
    };
    // Only a substring is checked, because part of the message comes from the parser.
    for (const auto& [text, message] : faults) {
        SCOPED_TRACE(text);
        const auto r = read_config_text(text);
        ASSERT_FALSE(r.has_value());
        EXPECT_NE(r.error().detail.find(message), std::string::npos) << r.error().detail;
    }
}

TEST(ReadConfig, FilterListsInEveryForm) {
    // An explicit empty array clears the list, whereas an absent key keeps the default rows.
    EXPECT_TRUE(read_ok("format_filters = []\n").format_filters.empty());
    EXPECT_EQ(read_ok("capture_total_limit = 0\n").format_filters, default_format_filters());

    // Rows may mix positional, table and longer-than-needed forms in one array, and an enumeration
    // may be a one-entry table inside a positional row. The key `limit_sise` is not `limit_size`,
    // so it is ignored and that row's limit stays 0. The u64 maximum reads back intact.
    const Config c = read_ok(
        "capture_total_limit = 18446744073709551615\n"
        "format_filters = [['CF_TEXT', 'add', true], { format_name = 'CF_TEXT', action = 'ignore', save = false, "
        "limit_sise = 9 }, ['', { add = {} }, false, 18446744073709551615, 'extra']]\n"
        "window_filters = [{ ignore = true }, ['t', 'c', false, 'extra'], { title = 'メモ帳', ignore = false }]\n");
    EXPECT_EQ(c.capture_total_limit, UINT64_MAX);
    const std::vector<FormatFilter> filters{
        {.format_name = "CF_TEXT", .action = FilterAction::Add, .save = true, .limit_size = 0},
        {.format_name = "CF_TEXT", .action = FilterAction::Ignore, .save = false, .limit_size = 0},
        {.format_name = "", .action = FilterAction::Add, .save = false, .limit_size = UINT64_MAX},
    };
    EXPECT_EQ(c.format_filters, filters);
    const std::vector<WindowFilter> windows{
        {.title = "", .class_name = "", .ignore = true},
        {.title = "t", .class_name = "c", .ignore = false},
        {.title = "メモ帳", .class_name = "", .ignore = false},
    };
    EXPECT_EQ(c.window_filters, windows);

    // Rows written as `[[window_filters]]` sections read the same way; `title` and `class_name`
    // default to empty.
    const Config sections = read_ok("[[window_filters]]\nignore = true\n\n[[window_filters]]\nclass_name = 'EDIT'\n"
                                    "ignore = false\n");
    EXPECT_EQ(sections.window_filters,
              (std::vector<WindowFilter>{{.ignore = true}, {.class_name = "EDIT", .ignore = false}}));
}

}  // namespace

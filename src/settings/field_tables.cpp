/*
 * Fills the tables that bind dialog controls to Config fields. Each spec pairs a page index and
 * control IDs with plain function pointers made from capture-less lambdas, so the dialog can fill
 * every control from a Config and read it back by walking a table. Validation issue keys are
 * looked up in issue_focus_specs to choose the page and control to show. The two FilterListSpec
 * records tie a page to its list, buttons and row fields.
 */
#include "settings/field_tables.hpp"

#include <algorithm>

#include "settings/dialog_ids.h"

namespace settings {
namespace {

using config::Config;

// Gives an enum setting's underlying value as the combo box selection index, so each choices array
// must list its texts in the enum's declared order.
template <typename T>
int index_of(T value) {
    return static_cast<int>(value);
}

constexpr std::array<std::string_view, 3> overlap_choices{"しない", "直近1件と比較", "全履歴と比較"};
constexpr std::array<std::string_view, 3> position_choices{"入力位置（より多くのアプリで探す）",
                                                           "入力位置（従来の方法）", "マウスの位置"};
constexpr std::array<std::string_view, 5> double_press_choices{
    "なし", "メニュー表示", "メニュー表示（ピン留めのみ）", "メニュー表示（履歴のみ）", "ビューア表示"};

// A selection beyond the last choice has been clamped by the reader already.
config::DoublePressAction double_press(int index) { return static_cast<config::DoublePressAction>(index); }
// Any selection above the first reads as "ignore".
config::FilterAction filter_action(int index) {
    // Index 0 reads as Add and every positive index as Ignore; a negative index, as CB_GETCURSEL
    // gives with no selection, also reads as Add.
    return index > 0 ? config::FilterAction::Ignore : config::FilterAction::Add;
}

constexpr int format_edits[] = {IDC_FORMAT_NAME, IDC_FORMAT_ACTION, IDC_FORMAT_SAVE, IDC_FORMAT_LIMIT};
// The percents add up to 100 (40 + 20 + 15 + 25), one column per cell of format_filter_row_cells.
constexpr ColumnSpec format_columns[] = {{"形式名", 40}, {"動作", 20}, {"保存", 15}, {"上限（バイト）", 25}};
constexpr int window_edits[] = {IDC_WINDOW_TITLE, IDC_WINDOW_CLASS, IDC_WINDOW_IGNORE};
// The percents add up to 100 (45 + 40 + 15), one column per cell of window_filter_row_cells.
constexpr ColumnSpec window_columns[] = {{"タイトル（部分一致）", 45}, {"クラス名（完全一致）", 40}, {"除外", 15}};

constexpr std::string_view grouping_label = "古い履歴をフォルダにまとめる";
constexpr std::string_view tooltip_label = "メニュー項目にツールチップを表示する";
constexpr std::string_view hotkey_label = "ポップアップメニューのホットキー";

}  // namespace

const std::array<std::string_view, 2> filter_action_choices{"取り込む", "無視"};

// The position in this array is the page index that the page fields of the tables below use. For
// example, format_list_spec names page 4, which is the entry with IDD_SETTINGS_FORMAT_FILTERS, so
// reordering the pages means renumbering every table.
const std::array<SettingsPageSpec, page_count> settings_pages{{
    {IDD_SETTINGS_GENERAL, "全般"},
    {IDD_SETTINGS_HISTORY, "履歴"},
    {IDD_SETTINGS_HOTKEY, "ホットキー"},
    {IDD_SETTINGS_TEXT, "テキスト変換"},
    {IDD_SETTINGS_FORMAT_FILTERS, "形式フィルタ"},
    {IDD_SETTINGS_WINDOW_FILTERS, "ウィンドウフィルタ"},
}};

// Expands to two lambdas: a getter that widens a 32-bit setting to uint64_t and a setter that
// narrows it back. The cast keeps only the low 32 bits, so 4294967296 would store 0.
#define U32_FIELD(path) \
    [](const Config& c) -> uint64_t { return c.path; }, \
    [](Config& c, uint64_t v) { c.path = static_cast<uint32_t>(v); }

// Only history.add_interval_ms has wide set and its own lambdas, because its setting takes the
// full 64-bit value without a cast.
const std::array<NumericFieldSpec, 10> numeric_fields{{
    {"history.max", "最大件数", 1, IDC_HISTORY_MAX, IDC_HISTORY_MAX_SPIN, 0, 10000, false, U32_FIELD(history.max)},
    {"history.grouping.visible_items", "直下に表示する件数", 1, IDC_GROUPING_VISIBLE, IDC_GROUPING_VISIBLE_SPIN, 1,
     1000, false, U32_FIELD(history.grouping.visible_items)},
    {"history.grouping.folders", "フォルダ数", 1, IDC_GROUPING_FOLDERS, IDC_GROUPING_FOLDERS_SPIN, 1, 100, false,
     U32_FIELD(history.grouping.folders)},
    {"history.grouping.items_per_folder", "フォルダ内の件数", 1, IDC_GROUPING_ITEMS, IDC_GROUPING_ITEMS_SPIN, 1, 1000,
     false, U32_FIELD(history.grouping.items_per_folder)},
    {"history.add_interval_ms", "追加までの遅延", 1, IDC_ADD_INTERVAL, IDC_ADD_INTERVAL_SPIN, 1, 10000, true,
     [](const Config& c) -> uint64_t { return c.history.add_interval_ms; },
     [](Config& c, uint64_t v) { c.history.add_interval_ms = v; }},
    {"hotkey.menu_max_items", "メニューに出す履歴件数", 2, IDC_MENU_MAX_ITEMS, IDC_MENU_MAX_ITEMS_SPIN, 1, 100, false,
     U32_FIELD(hotkey.menu_max_items)},
    {"hotkey.tooltip.delay_ms", "表示までの待ち時間", 2, IDC_TOOLTIP_DELAY, IDC_TOOLTIP_DELAY_SPIN, 0, 5000, false,
     U32_FIELD(hotkey.tooltip.delay_ms)},
    {"hotkey.tooltip.max_chars", "最大文字数", 2, IDC_TOOLTIP_MAX_CHARS, IDC_TOOLTIP_MAX_CHARS_SPIN, 1, 100000, false,
     U32_FIELD(hotkey.tooltip.max_chars)},
    {"hotkey.tooltip.max_lines", "最大行数", 2, IDC_TOOLTIP_MAX_LINES, IDC_TOOLTIP_MAX_LINES_SPIN, 1, 200, false,
     U32_FIELD(hotkey.tooltip.max_lines)},
    {"tools.text.word_break_width", "折り返し幅", 3, IDC_WORD_BREAK_WIDTH, IDC_WORD_BREAK_WIDTH_SPIN, 1, 1000, false,
     U32_FIELD(tools.text.word_break_width)},
}};

#undef U32_FIELD

// Expands to a lambda that returns a reference into the Config, so one pointer serves both filling
// the control and writing back. It converts to the spec's plain function pointer because it
// captures nothing.
#define FIELD(path) [](Config& c) -> auto& { return c.path; }

const std::array<CheckFieldSpec, 17> check_fields{{
    {0, IDC_CLIPBOARD_WATCH, FIELD(general.clipboard_watch)},
    {0, IDC_SHOW_TRAYICON, FIELD(general.show_trayicon)},
    {0, IDC_START_HIDDEN, FIELD(general.start_hidden)},
    {0, IDC_STARTUP_CLIPBOARD_SYNC, FIELD(general.startup_clipboard_sync)},
    {0, IDC_NOTIFY_ACTION_ERRORS, FIELD(general.notify_action_errors)},
    {0, IDC_CHECK_FOLDER_PERMISSIONS, FIELD(general.check_folder_permissions)},
    {1, IDC_GROUPING_ENABLED, FIELD(history.grouping.enabled)},
    {1, IDC_SAVE_ON_EXIT, FIELD(history.save_on_exit)},
    {1, IDC_SAVE_ON_CHANGE, FIELD(history.save_on_change)},
    {1, IDC_DELETE_ON_SEND, FIELD(history.delete_on_send)},
    {1, IDC_SOUND_ON_ADD, FIELD(history.sound_on_add)},
    {2, IDC_HOTKEY_ENABLED, FIELD(hotkey.popup_menu.enabled)},
    {2, IDC_AUTO_PASTE, FIELD(hotkey.auto_paste)},
    {2, IDC_MENU_PINNED_FIRST, FIELD(hotkey.menu_pinned_first)},
    {2, IDC_TOOLTIP_ENABLED, FIELD(hotkey.tooltip.enabled)},
    {3, IDC_DELETE_CRLF_TRIM, FIELD(tools.text.delete_crlf_trim_leading)},
    {3, IDC_CONVERT_DATE, FIELD(tools.text.convert_date_on_send)},
}};

// Page 0 binds no text fields. The setting is the std::string reached through the returned
// reference.
const std::array<TextFieldSpec, 8> text_fields{{
    {1, IDC_GROUPING_NAME_FORMAT, FIELD(history.grouping.folder_name_format)},
    {1, IDC_SOUND_FILE, FIELD(history.sound_file)},
    {2, IDC_HOTKEY_KEY, FIELD(hotkey.popup_menu.key)},
    {3, IDC_QUOTE_CHAR, FIELD(tools.text.quote_char)},
    {3, IDC_PUT_TEXT_OPEN, FIELD(tools.text.put_text_open)},
    {3, IDC_PUT_TEXT_CLOSE, FIELD(tools.text.put_text_close)},
    {3, IDC_DATE_FORMAT, FIELD(tools.text.date_format)},
    {3, IDC_TIME_FORMAT, FIELD(tools.text.time_format)},
}};

#undef FIELD

// The getter gives the enum's underlying value as the combo index. The setter passes the index
// through convert, which for overlap_check and menu_position is a bare static_cast.
#define ENUM_FIELD(path, convert) \
    [](const Config& c) { return index_of(c.path); }, [](Config& c, int i) { c.path = convert(i); }

// format_filter_default on page 4 shares filter_action_choices with the row's action combo. Its
// setter, filter_action, reads any index above 0 as Ignore.
const std::array<ComboFieldSpec, 6> combo_fields{{
    {1, IDC_OVERLAP_CHECK, overlap_choices,
     ENUM_FIELD(history.overlap_check, [](int i) { return static_cast<config::OverlapCheck>(i); })},
    {2, IDC_MENU_POSITION, position_choices,
     ENUM_FIELD(hotkey.menu_position, [](int i) { return static_cast<config::MenuPosition>(i); })},
    {2, IDC_DOUBLE_PRESS_CTRL, double_press_choices, ENUM_FIELD(hotkey.double_press_ctrl, double_press)},
    {2, IDC_DOUBLE_PRESS_SHIFT, double_press_choices, ENUM_FIELD(hotkey.double_press_shift, double_press)},
    {2, IDC_DOUBLE_PRESS_ALT, double_press_choices, ENUM_FIELD(hotkey.double_press_alt, double_press)},
    {4, IDC_FORMAT_DEFAULT, filter_action_choices, ENUM_FIELD(format_filter_default, filter_action)},
}};

#undef ENUM_FIELD

const std::array<ModifierBox, 4> modifier_boxes{{
    {"ctrl", IDC_HOTKEY_CTRL},
    {"shift", IDC_HOTKEY_SHIFT},
    {"alt", IDC_HOTKEY_ALT},
    {"win", IDC_HOTKEY_WIN},
}};

// find_issue_focus matches keys exactly and returns the first match, so a key listed twice would
// only use its first entry. Entries whose enabling_box is 0 carry an empty label, and
// plan_issue_display reads the label only when that box is nonzero and unchecked.
const std::array<IssueFocusSpec, 16> issue_focus_specs{{
    {"format_filters.format_name", 4, 0, "", IDC_FORMAT_NAME},
    {"format_filters.limit_size", 4, 0, "", IDC_FORMAT_LIMIT},
    {"capture_total_limit", 4, 0, "", IDC_CAPTURE_TOTAL_LIMIT},
    {"window_filters.title", 5, 0, "", IDC_WINDOW_TITLE},
    {"history.max", 1, 0, "", IDC_HISTORY_MAX},
    {"history.grouping.visible_items", 1, IDC_GROUPING_ENABLED, grouping_label, IDC_GROUPING_VISIBLE},
    {"history.grouping.folders", 1, IDC_GROUPING_ENABLED, grouping_label, IDC_GROUPING_FOLDERS},
    {"history.grouping.items_per_folder", 1, IDC_GROUPING_ENABLED, grouping_label, IDC_GROUPING_ITEMS},
    {"history.add_interval_ms", 1, 0, "", IDC_ADD_INTERVAL},
    {"history.sound_file", 1, IDC_SOUND_ON_ADD, "履歴に追加された時に音を鳴らす", IDC_SOUND_FILE},
    {"hotkey.menu_max_items", 2, 0, "", IDC_MENU_MAX_ITEMS},
    {"hotkey.tooltip.delay_ms", 2, IDC_TOOLTIP_ENABLED, tooltip_label, IDC_TOOLTIP_DELAY},
    {"hotkey.tooltip.max_chars", 2, IDC_TOOLTIP_ENABLED, tooltip_label, IDC_TOOLTIP_MAX_CHARS},
    {"hotkey.tooltip.max_lines", 2, IDC_TOOLTIP_ENABLED, tooltip_label, IDC_TOOLTIP_MAX_LINES},
    {"tools.text.word_break_width", 3, 0, "", IDC_WORD_BREAK_WIDTH},
    {"hotkey.popup_menu.key", 2, IDC_HOTKEY_ENABLED, hotkey_label, IDC_HOTKEY_KEY},
}};

// Linear search that compares each spec's key. An unknown key gives null, which leaves page and
// focus unmoved in plan_issue_display.
const IssueFocusSpec* find_issue_focus(std::string_view key) {
    const auto it = std::ranges::find(issue_focus_specs, key, &IssueFocusSpec::key);
    return it == issue_focus_specs.end() ? nullptr : &*it;
}

// The page numbers 4 and 5 are what filter_list_of_page compares. filter_lists.cpp tells the two
// specs apart by their list ID.
const FilterListSpec format_list_spec{format_edits, format_columns, 4, IDC_FORMAT_LIST,
                                      IDC_FORMAT_ADD, IDC_FORMAT_DELETE, IDC_FORMAT_SAVE};
const FilterListSpec window_list_spec{window_edits, window_columns, 5, IDC_WINDOW_LIST,
                                      IDC_WINDOW_ADD, IDC_WINDOW_DELETE, IDC_WINDOW_IGNORE};

// Pages 0 to 3 have no list and get null.
const FilterListSpec* filter_list_of_page(int page) {
    if (page == format_list_spec.page) return &format_list_spec;
    if (page == window_list_spec.page) return &window_list_spec;
    return nullptr;
}

}  // namespace settings

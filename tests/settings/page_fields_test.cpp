/*
 * Tests the layer that copies a Config into the settings pages' controls and reads them back. A
 * fake set of controls, keyed by page index and control id, takes the place of the real windows.
 * fill_pages writes the stored values, combo choices and spin ranges into it. update_page_controls
 * turns the switches into enable states and refreshes the live summary texts. read_pages rebuilds
 * an edited Config and gathers a ValidationIssue for each entry that cannot be read, setting that
 * field to zero.
 */
#include "settings/page_fields.hpp"

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "settings/dialog_ids.h"
#include "settings/field_tables.hpp"

namespace {

using config::Config;

// The pages' controls as plain values. Controls nobody filled are missing.
class FakeControls final : public settings::PageControls {
public:
    using Id = std::pair<int, int>;
    // Every map is keyed by (page index, control id). A control that is missing from a map reads
    // as unchecked, empty text or selection -1, as the getters below return.
    std::map<Id, bool> checks;
    std::map<Id, std::string> texts;
    std::map<Id, int> selections;
    // Only the number of choices handed to fill_combo is kept, not the strings, which is enough to
    // check each combo's choice count.
    std::map<Id, size_t> choice_counts;
    // Keyed by the up-down control's id rather than its edit's id, since set_range is called with
    // the up-down control.
    std::map<Id, std::pair<uint32_t, uint32_t>> ranges;
    // Only enable writes this map, and the tests read it with at(), so a control that
    // update_page_controls never touched throws instead of passing.
    std::map<Id, bool> enabled;

    bool checked(int page, int id) const override {
        auto it = checks.find({page, id});
        return it != checks.end() && it->second;
    }
    void set_checked(int page, int id, bool on) override { checks[{page, id}] = on; }
    std::string text(int page, int id) const override {
        auto it = texts.find({page, id});
        return it == texts.end() ? std::string() : it->second;
    }
    void set_text(int page, int id, std::string_view text) override { texts[{page, id}] = std::string(text); }
    int selection(int page, int id) const override {
        auto it = selections.find({page, id});
        return it == selections.end() ? -1 : it->second;
    }
    // The selection is stored as given, even when it is out of range. Tests can therefore
    // overwrite selections directly to check how read_pages clamps them.
    void fill_combo(int page, int id, std::span<const std::string_view> choices, int selection) override {
        choice_counts[{page, id}] = choices.size();
        selections[{page, id}] = selection;
    }
    void set_range(int page, int updown, uint32_t min, uint32_t max) override { ranges[{page, updown}] = {min, max}; }
    void enable(int page, int id, bool on) override { enabled[{page, id}] = on; }
};

// Settings that differ from the defaults in every field a page shows.
Config unusual() {
    Config c;
    // Positional aggregate in the declaration order of Config's general section; each value is
    // chosen to differ from the default.
    c.general = {false, false, true, true, false, false, true, 1000, 800, config::ViewerPosition{1, 2}, 10, 20};
    c.history.max = 50000;  // out of range, shown as it is
    c.history.overlap_check = config::OverlapCheck::All;
    // Larger than 32 bits, so the round trip shows that this field keeps a 64-bit value through
    // its text form.
    c.history.add_interval_ms = 5000000000;
    c.history.save_on_exit = false;
    c.history.save_on_change = true;
    c.history.delete_on_send = false;
    c.history.sound_on_add = true;
    c.history.sound_file = "C:\\音\\a.wav";
    c.history.grouping = {true, 3, 4, 5, "%1-%2"};
    c.hotkey.popup_menu = {false, {"Alt", "foo"}, "v"};
    c.hotkey.auto_paste = false;
    c.hotkey.menu_max_items = 7;
    c.hotkey.menu_pinned_first = true;
    c.hotkey.menu_position = config::MenuPosition::Mouse;
    c.hotkey.double_press_ctrl = config::DoublePressAction::Viewer;
    c.hotkey.double_press_shift = config::DoublePressAction::MenuPinned;
    c.hotkey.double_press_alt = config::DoublePressAction::MenuHistory;
    c.hotkey.tooltip = {false, 0, 100000, 200};
    c.tools.text = {"| ", "[", "]", false, 12, true, "yyyy", "HH"};
    c.format_filter_default = config::FilterAction::Add;
    // Zero is shown as the text "0" here. On page 4 the live size text then reads as unlimited
    // rather than as a number of bytes.
    c.capture_total_limit = 0;
    // A single row with a non-default action, save flag and limit, so the format rows also have to
    // survive the round trip.
    c.format_filters = {{"CF_TEXT", config::FilterAction::Ignore, false, 10}};
    c.window_filters = {{"メモ帳", "Notepad", false}};
    return c;
}

// The two list pages are edited as rows, outside the fake controls. Rows built from the initial
// filters and the initial window filters are passed in unchanged, so only the plain fields and the
// row limits are read back.
settings::PagesRead read_back(const Config& initial, const FakeControls& controls) {
    return settings::read_pages(initial, controls, settings::format_rows_from(initial.format_filters),
                                initial.window_filters);
}

TEST(PageFields, FillingAndReadingBackGivesTheSameSettings) {
    // Both the defaults and unusual() must survive fill then read unchanged and with no issues.
    // This shows that every field a page shows has a lossless text or selection form.
    for (const Config& initial : {Config{}, unusual()}) {
        FakeControls controls;
        settings::fill_pages(initial, controls);
        const auto read = read_back(initial, controls);
        EXPECT_TRUE(read.issues.empty());
        EXPECT_EQ(read.edited, initial);
    }
}

TEST(PageFields, FillingShowsStoredValuesAndSetsRanges) {
    FakeControls controls;
    settings::fill_pages(unusual(), controls);
    EXPECT_EQ(controls.text(1, IDC_HISTORY_MAX), "50000");
    // Filling sets the spin's range of 0 to 10000 but leaves the out-of-range text "50000"
    // untouched. Range checks are made later, by check_settings.
    EXPECT_EQ(controls.ranges.at({1, IDC_HISTORY_MAX_SPIN}), (std::pair<uint32_t, uint32_t>{0, 10000}));
    EXPECT_EQ(controls.ranges.at({2, IDC_TOOLTIP_MAX_CHARS_SPIN}), (std::pair<uint32_t, uint32_t>{1, 100000}));
    EXPECT_EQ(controls.text(1, IDC_ADD_INTERVAL), "5000000000");
    EXPECT_EQ(controls.text(4, IDC_CAPTURE_TOTAL_LIMIT), "0");
    EXPECT_EQ(controls.text(1, IDC_SOUND_FILE), "C:\\音\\a.wav");
    // OverlapCheck::All is shown as choice 2, and DoublePressAction::Viewer as choice 4 below.
    EXPECT_EQ(controls.selections.at({1, IDC_OVERLAP_CHECK}), 2);
    EXPECT_EQ(controls.selections.at({2, IDC_DOUBLE_PRESS_CTRL}), 4);
    EXPECT_EQ(controls.choice_counts.at({2, IDC_MENU_POSITION}), 3u);
    // FilterAction::Add is choice 0 of the default combo; the row action combo has two choices.
    EXPECT_EQ(controls.selections.at({4, IDC_FORMAT_DEFAULT}), 0);
    EXPECT_EQ(controls.selections.at({4, IDC_FORMAT_ACTION}), 0);
    EXPECT_EQ(controls.choice_counts.at({4, IDC_FORMAT_ACTION}), 2u);
    // "Alt" ticks the Alt box; "foo" ticks nothing.
    EXPECT_TRUE(controls.checked(2, IDC_HOTKEY_ALT));
    EXPECT_FALSE(controls.checked(2, IDC_HOTKEY_CTRL));
    EXPECT_FALSE(controls.checked(2, IDC_HOTKEY_WIN));
}

TEST(PageFields, ModifiersStayAsTheyWereWhileTheBoxesAgree) {
    struct Case {
        std::vector<std::string> initial;
        std::vector<int> boxes;
        std::vector<std::string> read;
    };
    // Each case gives the stored words, the boxes ticked after filling, and the expected words.
    // Where the ticked set matches the boxes the stored words imply, the words are kept verbatim,
    // with their case, duplicates and unknown words. Otherwise they are rebuilt in lower case from
    // the boxes, with ctrl before alt and shift before win. For example, "Alt" with Ctrl also
    // ticked becomes "ctrl", "alt". "alternative" ticks no box, so an empty set agrees and the
    // word stays.
    const Case cases[] = {
        {{"Alt"}, {IDC_HOTKEY_ALT}, {"Alt"}},
        {{"Alt"}, {IDC_HOTKEY_ALT, IDC_HOTKEY_CTRL}, {"ctrl", "alt"}},
        {{"alt", "foo"}, {IDC_HOTKEY_ALT}, {"alt", "foo"}},
        {{"win", "ALT", "win"}, {IDC_HOTKEY_ALT, IDC_HOTKEY_WIN}, {"win", "ALT", "win"}},
        {{"alt"}, {}, {}},
        {{}, {IDC_HOTKEY_WIN, IDC_HOTKEY_SHIFT}, {"shift", "win"}},
        {{"alternative"}, {}, {"alternative"}},
    };
    for (const Case& c : cases) {
        Config initial;
        initial.hotkey.popup_menu.modifiers = c.initial;
        FakeControls controls;
        settings::fill_pages(initial, controls);
        // Clearing every box first makes the ticked set exactly c.boxes, whatever fill_pages
        // ticked from the stored words.
        for (const settings::ModifierBox& box : settings::modifier_boxes) controls.set_checked(2, box.id, false);
        for (int id : c.boxes) controls.set_checked(2, id, true);
        EXPECT_EQ(read_back(initial, controls).edited.hotkey.popup_menu.modifiers, c.read);
    }
}

TEST(PageFields, EntriesThatAreNotNumbersOrTooLargeBecomeIssuesAndZero) {
    const Config initial;
    FakeControls controls;
    settings::fill_pages(initial, controls);
    // An empty entry is not a number: it gives an issue and reads as 0.
    controls.set_text(1, IDC_HISTORY_MAX, "");
    // Parses into the 64-bit field with no issue, since read_pages checks no range here (the
    // existing comment notes this).
    controls.set_text(1, IDC_ADD_INTERVAL, "5000000000");    // 64 bits: the range check comes later
    // 2^32 overflows the 32-bit field. The issue reports the field's range of 1 to 100 and quotes
    // the text as typed.
    controls.set_text(2, IDC_MENU_MAX_ITEMS, "4294967296");  // a number too large for its 32 bits
    // 2^64 does not fit even 64 bits, so this is reported as "not a number" rather than as a range
    // error.
    controls.set_text(2, IDC_TOOLTIP_MAX_CHARS, "18446744073709551616");  // not even 64 bits
    // Spaces anywhere in the entry are dropped: " 2 0 " reads as 20 with no issue.
    controls.set_text(3, IDC_WORD_BREAK_WIDTH, " 2 0 ");
    // A minus sign makes the entry unreadable, so it is an issue rather than a wrap to a large
    // unsigned value.
    controls.set_text(4, IDC_CAPTURE_TOTAL_LIMIT, "-1");
    auto rows = settings::format_rows_from(initial.format_filters);
    // The row's limit is checked like a field. Its issue carries row index 1 while the message
    // counts rows from one ("2 行目").
    rows[1].limit_text = "";
    const auto read = settings::read_pages(initial, controls, rows, {});
    // Issues come in page order and then rows. Each one holds an optional row index, the message
    // shown, and the config key path of the field.
    EXPECT_EQ(read.issues, (std::vector<settings::ValidationIssue>{
                               {std::nullopt, "「最大件数」に数値を入力してください", "history.max"},
                               {std::nullopt,
                                "「メニューに出す履歴件数」は 1 から 100 の範囲で入力してください（今の値は 4294967296）",
                                "hotkey.menu_max_items"},
                               {std::nullopt, "「最大文字数」に数値を入力してください", "hotkey.tooltip.max_chars"},
                               {std::nullopt, "「コピーの合計の上限」に数値を入力してください", "capture_total_limit"},
                               {1, "形式フィルタの 2 行目: 「上限」に数値を入力してください",
                                "format_filters.limit_size"},
                           }));
    // Every field that gave an issue reads as zero; the 64-bit entry and the spaced entry keep
    // their parsed values.
    EXPECT_EQ(read.edited.history.max, 0u);
    EXPECT_EQ(read.edited.history.add_interval_ms, 5000000000u);
    EXPECT_EQ(read.edited.hotkey.menu_max_items, 0u);
    EXPECT_EQ(read.edited.hotkey.tooltip.max_chars, 0u);
    EXPECT_EQ(read.edited.tools.text.word_break_width, 20u);
    EXPECT_EQ(read.edited.capture_total_limit, 0u);
    EXPECT_EQ(read.edited.format_filters[1].limit_size, 0u);
}

TEST(PageFields, CombosReadWithinTheirChoices) {
    const Config initial;
    FakeControls controls;
    settings::fill_pages(initial, controls);
    // No selection (-1) reads as the first choice, OverlapCheck::None.
    controls.selections[{1, IDC_OVERLAP_CHECK}] = -1;
    // An index past the last choice reads as Viewer.
    controls.selections[{2, IDC_DOUBLE_PRESS_ALT}] = 9;
    controls.selections[{4, IDC_FORMAT_DEFAULT}] = 1;
    const auto read = read_back(initial, controls);
    EXPECT_EQ(read.edited.history.overlap_check, config::OverlapCheck::None);
    EXPECT_EQ(read.edited.hotkey.double_press_alt, config::DoublePressAction::Viewer);
    EXPECT_EQ(read.edited.format_filter_default, config::FilterAction::Ignore);
}

TEST(PageFields, SwitchesEnableTheirFieldsAndTheLiveTextsFollow) {
    Config initial;
    FakeControls controls;
    settings::fill_pages(initial, controls);
    // Each page must be updated once before its enable states and live texts exist, because the
    // test reads them with at().
    for (int page = 0; page < settings::page_count; ++page) settings::update_page_controls(controls, page);
    // Defaults: grouping off, sound off, hot key on, tooltip on, dates off.
    for (int id : {IDC_GROUPING_VISIBLE, IDC_GROUPING_VISIBLE_SPIN, IDC_GROUPING_FOLDERS, IDC_GROUPING_FOLDERS_SPIN,
                   IDC_GROUPING_ITEMS, IDC_GROUPING_ITEMS_SPIN, IDC_GROUPING_NAME_FORMAT, IDC_SOUND_FILE})
        EXPECT_FALSE(controls.enabled.at({1, id})) << id;
    for (int id : {IDC_HOTKEY_CTRL, IDC_HOTKEY_SHIFT, IDC_HOTKEY_ALT, IDC_HOTKEY_WIN, IDC_HOTKEY_KEY,
                   IDC_TOOLTIP_DELAY, IDC_TOOLTIP_DELAY_SPIN, IDC_TOOLTIP_MAX_CHARS, IDC_TOOLTIP_MAX_CHARS_SPIN,
                   IDC_TOOLTIP_MAX_LINES, IDC_TOOLTIP_MAX_LINES_SPIN})
        EXPECT_TRUE(controls.enabled.at({2, id})) << id;
    EXPECT_FALSE(controls.enabled.at({3, IDC_DATE_FORMAT}));
    EXPECT_FALSE(controls.enabled.at({3, IDC_TIME_FORMAT}));
    // The retention total follows the numbers while grouping is off.
    EXPECT_EQ(controls.text(1, IDC_RETENTION_TOTAL), "有効な間の保持総数: 60件（「最大件数」より優先）");
    EXPECT_EQ(controls.text(4, IDC_CAPTURE_TOTAL_SIZE), "= 320.0 MB");

    controls.set_checked(1, IDC_GROUPING_ENABLED, true);
    // With grouping on and the folder count emptied, the retention total has no number to show and
    // falls back to a dash.
    controls.set_text(1, IDC_GROUPING_FOLDERS, "");
    controls.set_checked(2, IDC_HOTKEY_ENABLED, false);
    controls.set_checked(2, IDC_TOOLTIP_ENABLED, false);
    controls.set_checked(3, IDC_CONVERT_DATE, true);
    // A limit of zero is shown as unlimited rather than as "= 0.0 MB".
    controls.set_text(4, IDC_CAPTURE_TOTAL_LIMIT, "0");
    for (int page = 0; page < settings::page_count; ++page) settings::update_page_controls(controls, page);
    EXPECT_TRUE(controls.enabled.at({1, IDC_GROUPING_NAME_FORMAT}));
    EXPECT_FALSE(controls.enabled.at({2, IDC_HOTKEY_KEY}));
    EXPECT_FALSE(controls.enabled.at({2, IDC_TOOLTIP_MAX_LINES_SPIN}));
    EXPECT_TRUE(controls.enabled.at({3, IDC_TIME_FORMAT}));
    EXPECT_EQ(controls.text(1, IDC_RETENTION_TOTAL), "有効な間の保持総数: —");
    EXPECT_EQ(controls.text(4, IDC_CAPTURE_TOTAL_SIZE), "（無制限）");
}

}  // namespace

/*
 * Checks plan_issue_display, which turns validation issues into what the dialog shows: a page and
 * control to focus, a list row on the filter pages, and a status text. The callback it receives
 * says whether a check box on a page is on. When an issue's enabling box is off, the focus goes to
 * that box and the message gains a hint naming it. Only the first issue is shown in full, followed
 * by a count of the rest.
 */
#include "settings/issue_display.hpp"

#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "settings/dialog_ids.h"

namespace {

using settings::ValidationIssue;

// checked holds the (page, control) pairs of the boxes that are on; by default every box is off.
settings::IssueDisplay plan(const std::vector<ValidationIssue>& issues, std::set<std::pair<int, int>> checked = {}) {
    return settings::plan_issue_display(issues, [&](int page, int id) { return checked.contains({page, id}); });
}

TEST(IssueDisplay, EveryKeyLeadsToItsPageAndControl) {
    struct Case {
        const char* key;
        int page;
        int box;  // 0: none
        int control;
    };
    const Case cases[] = {
        {"format_filters.format_name", 4, 0, IDC_FORMAT_NAME},
        {"format_filters.limit_size", 4, 0, IDC_FORMAT_LIMIT},
        {"capture_total_limit", 4, 0, IDC_CAPTURE_TOTAL_LIMIT},
        {"window_filters.title", 5, 0, IDC_WINDOW_TITLE},
        {"history.max", 1, 0, IDC_HISTORY_MAX},
        {"history.grouping.visible_items", 1, IDC_GROUPING_ENABLED, IDC_GROUPING_VISIBLE},
        {"history.grouping.folders", 1, IDC_GROUPING_ENABLED, IDC_GROUPING_FOLDERS},
        {"history.grouping.items_per_folder", 1, IDC_GROUPING_ENABLED, IDC_GROUPING_ITEMS},
        {"history.add_interval_ms", 1, 0, IDC_ADD_INTERVAL},
        {"history.sound_file", 1, IDC_SOUND_ON_ADD, IDC_SOUND_FILE},
        {"hotkey.menu_max_items", 2, 0, IDC_MENU_MAX_ITEMS},
        {"hotkey.tooltip.delay_ms", 2, IDC_TOOLTIP_ENABLED, IDC_TOOLTIP_DELAY},
        {"hotkey.tooltip.max_chars", 2, IDC_TOOLTIP_ENABLED, IDC_TOOLTIP_MAX_CHARS},
        {"hotkey.tooltip.max_lines", 2, IDC_TOOLTIP_ENABLED, IDC_TOOLTIP_MAX_LINES},
        {"tools.text.word_break_width", 3, 0, IDC_WORD_BREAK_WIDTH},
        {"hotkey.popup_menu.key", 2, IDC_HOTKEY_ENABLED, IDC_HOTKEY_KEY},
    };
    // The table must cover every entry of issue_focus_specs, so adding a spec without a case here
    // fails.
    ASSERT_EQ(std::size(cases), settings::issue_focus_specs.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::set<std::pair<int, int>> boxes_on;
        if (c.box) boxes_on.insert({c.page, c.box});
        // Turns on only this key's enabling box, if it has one, so focus lands on the control
        // itself.
        const auto shown = plan({{std::nullopt, "m", c.key}}, boxes_on);
        ASSERT_NE(shown.spec, nullptr);
        EXPECT_EQ(shown.spec->page, c.page);
        EXPECT_EQ(shown.spec->enabling_box, c.box);
        EXPECT_EQ(shown.focus, c.control);
        EXPECT_EQ(shown.status, "m");
        if (!c.box) continue;
        // With the enabling box off, the box gets the focus and a hint.
        const auto off = plan({{std::nullopt, "m", c.key}});
        EXPECT_EQ(off.focus, c.box);
        EXPECT_EQ(off.status, "m（「" + std::string(off.spec->box_label) + "」をオンにすると直せます）");
    }
}

TEST(IssueDisplay, FirstIssueWithHintAndTheCountOfTheOthers) {
    const auto shown = plan({{std::nullopt, "「フォルダ数」に数値を入力してください", "history.grouping.folders"},
                             {std::nullopt, "x", "history.max"},
                             {std::nullopt, "y", "history.max"}});
    EXPECT_EQ(shown.status,
              "「フォルダ数」に数値を入力してください（「古い履歴をフォルダにまとめる」をオンにすると直せます）"
              "\nほかに 2 件の誤りがあります（直して OK を押すと次を示します）");
    // Grouping's box is off, so the focus goes to the box and not to the folders field.
    EXPECT_EQ(shown.focus, IDC_GROUPING_ENABLED);
}

TEST(IssueDisplay, RowsOnlyOnFilterPagesAndUnknownKeysMoveNothing) {
    // The issue's row index is passed through only for format_filters and window_filters keys;
    // history.max drops it.
    EXPECT_EQ(plan({{1, "m", "format_filters.limit_size"}}).row, std::optional<size_t>(1));
    EXPECT_EQ(plan({{3, "m", "window_filters.title"}}).row, std::optional<size_t>(3));
    EXPECT_EQ(plan({{3, "m", "history.max"}}).row, std::nullopt);

    // An unknown key moves no focus and picks no page, but its message and the count of the others
    // still show.
    const auto unknown = plan({{std::nullopt, "m", "general.viewer_width"}, {std::nullopt, "n", "history.max"}});
    EXPECT_EQ(unknown.spec, nullptr);
    EXPECT_EQ(unknown.focus, 0);
    EXPECT_EQ(unknown.status, "m\nほかに 1 件の誤りがあります（直して OK を押すと次を示します）");

    // No issues give an empty status and no spec.
    EXPECT_EQ(plan({}).status, "");
    EXPECT_EQ(plan({}).spec, nullptr);
}

TEST(IssueDisplay, OutcomeTexts) {
    EXPECT_EQ(settings::failed_status_text("ファイルを読み書きできません（x）"),
              "設定を保存できませんでした: ファイルを読み書きできません（x）");
    EXPECT_EQ(settings::busy_status_text(),
              "今は反映できません。ほかのダイアログを閉じてから、もう一度 OK を押してください");
}

}  // namespace

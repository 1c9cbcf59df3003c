/*
 * Checks plan_popup_menu, which turns collected menu content into a tree of plan items: entries
 * with labels and ids, placeholders for empty parts, separators, and submenus with a pin or folder
 * image. Each test flattens the plan into text lines with render and compares them, so a change in
 * numbering, escaping, order or placeholders shows as a line difference. downs_to_first_entry is
 * checked on the same plans.
 */
#include "hotkey/menu_plan.hpp"

#include <gtest/gtest.h>

#include "hotkey/menu_fixture.hpp"

namespace {

using namespace hotkey;
using Kind = MenuPlanItem::Kind;

// One line per item: entries "label #id", placeholders "~label",
// separators "---", submenus "> label [image]" with their items indented.
void render(const std::vector<MenuPlanItem>& items, const std::string& indent, std::vector<std::string>& out) {
    // Recurses into each submenu with two more spaces of indent, so nesting depth shows as
    // indentation.
    for (const auto& item : items) {
        switch (item.kind) {
        case Kind::Entry:
            out.push_back(fmt::format("{}{} #{}", indent, item.label, item.id));
            break;
        case Kind::Placeholder:
            out.push_back(indent + "~" + item.label);
            break;
        case Kind::Separator:
            out.push_back(indent + "---");
            break;
        case Kind::Submenu:
            out.push_back(fmt::format("{}> {} [{}]", indent, item.label, item.image == PlanImage::Pin ? "pin" : "folder"));
            render(item.children, indent + "  ", out);
            break;
        }
    }
}

// Runs the whole path: collect_menu_content on the store data, then plan_popup_menu, then render.
std::vector<std::string> plan_lines(const store::StoreData& data, const config::Config& settings, MenuKind kind) {
    std::vector<std::string> out;
    render(plan_popup_menu(collect_menu_content(data, settings, kind)), "", out);
    return out;
}

// A default config with only the history cap and the pinned-first order changed.
config::Config settings_with(uint32_t max_items, bool pinned_first = false) {
    config::Config settings;
    settings.hotkey.menu_max_items = max_items;
    settings.hotkey.menu_pinned_first = pinned_first;
    return settings;
}

// An entry's id is its position plus one, so h0 is #1. Lines one to ten get prefixes "&1" to "&0"
// and the rest none, and the cap of 20 leaves 20 of the 35 entries.
TEST(PopupMenuPlan, NumbersTheFirstTenHistoryEntries) {
    const auto lines = plan_lines(menu_test::history(35), settings_with(20), MenuKind::Full);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "&1 h0 #1");
    EXPECT_EQ(lines[8], "&9 h8 #9");
    EXPECT_EQ(lines[9], "&0 h9 #10");
    EXPECT_EQ(lines[10], "h10 #11");
    EXPECT_EQ(lines[19], "h19 #20");
}

TEST(PopupMenuPlan, GroupFoldersRestartTheNumbering) {
    auto settings = settings_with(20);
    // 10 plain entries, then two folders of 10. %1 and %2 become the first and last entry numbers
    // counted from 1, and the format's "&" is doubled so the menu shows it rather than taking it
    // as an access key.
    settings.history.grouping = {true, 10, 2, 10, "%1〜%2 & more"};
    const auto lines = plan_lines(menu_test::history(35), settings, MenuKind::HistoryOnly);
    // 10 plain lines plus two folders of one heading and 10 entries each: 10 + 2 × 11 = 32.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[9], "&0 h9 #10");
    EXPECT_EQ(lines[10], "> 11〜20 && more [folder]");
    EXPECT_EQ(lines[11], "  &1 h10 #11");
    EXPECT_EQ(lines[20], "  &0 h19 #20");
    EXPECT_EQ(lines[21], "> 21〜30 && more [folder]");
    EXPECT_EQ(lines[31], "  &0 h29 #30");
}

TEST(PopupMenuPlan, PinnedTreeWithPlaceholdersAndOrder) {
    auto data = menu_test::history(2);
    data.history[0].meta.title = "Tom & Jerry";
    // Nested pinned folders, one empty and one holding a further item, so numbering, placeholders
    // and ids can be checked at each depth.
    data.pinned = {
        menu_test::pinned_folder(1, "Work",
                                 {menu_test::pinned_item(1), menu_test::pinned_folder(2, "Empty"), menu_test::pinned_item(2),
                                  menu_test::pinned_folder(3, "Deep", {menu_test::pinned_item(3)}),
                                  menu_test::pinned_item(4)}),
        menu_test::pinned_item(5),
    };
    // Each folder level numbers its own children from &1, folders included. An empty folder holds
    // only a placeholder, and pinned ids follow the two history ids, #3 to #7 in tree order.
    const std::vector<std::string> pinned_part = {
        "> ピン留め(&P) [pin]",
        "  > &1 Work [folder]",
        "    &1 p1 #3",
        "    > &2 Empty [folder]",
        "      ~（空）",
        "    &3 p2 #4",
        "    > &4 Deep [folder]",
        "      &1 p3 #5",
        "    &5 p4 #6",
        "  &2 p5 #7",
    };
    // History first, then a separator, then the pinned submenu; the "&" in the title is doubled as
    // in folder labels.
    std::vector<std::string> history_last = {"&1 Tom && Jerry #1", "&2 h1 #2", "---"};
    history_last.insert(history_last.end(), pinned_part.begin(), pinned_part.end());
    EXPECT_EQ(plan_lines(data, settings_with(20), MenuKind::Full), history_last);

    std::vector<std::string> pinned_first = pinned_part;
    pinned_first.insert(pinned_first.end(), {"---", "&1 Tom && Jerry #1", "&2 h1 #2"});
    EXPECT_EQ(plan_lines(data, settings_with(20, true), MenuKind::Full), pinned_first);

    // The pinned nodes at the top level, numbered from id 1: this kind takes
    // no history.
    const auto pinned_only = plan_lines(data, settings_with(20), MenuKind::PinnedOnly);
    // Nine lines, the Work folder with everything nested in it and then p5, with ids from #1.
    ASSERT_EQ(pinned_only.size(), 9u);
    EXPECT_EQ(pinned_only[0], "> &1 Work [folder]");
    EXPECT_EQ(pinned_only[1], "  &1 p1 #1");
    EXPECT_EQ(pinned_only[8], "&2 p5 #5");
}

TEST(PopupMenuPlan, EmptyPartsShowTheirPlaceholders) {
    struct Case {
        const char* name;
        uint32_t history;
        uint32_t max_items;
        bool pinned_first;
        MenuKind kind;
        std::vector<std::string> lines;
    };
    // An empty history part, from no entries or from a cap of 0, gets a placeholder. With nothing
    // pinned, Full adds neither submenu nor separator, while PinnedOnly shows its own placeholder.
    const Case cases[] = {
        {"no history", 0, 20, false, MenuKind::Full, {"~（履歴なし）"}},
        {"none wanted", 5, 0, false, MenuKind::Full, {"~（履歴なし）"}},
        {"pinned first without pinned nodes", 1, 20, true, MenuKind::Full, {"&1 h0 #1"}},
        {"nothing pinned", 3, 20, false, MenuKind::PinnedOnly, {"~（ピン留めなし）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan_lines(menu_test::history(c.history), settings_with(c.max_items, c.pinned_first), c.kind),
                  c.lines);
    }
}

TEST(PopupMenuPlan, HistoryOnlyLeavesThePinnedTreeOut) {
    auto data = menu_test::history(1);
    data.pinned = {menu_test::pinned_item(1)};
    // Even with pinned_first set, HistoryOnly shows only the history.
    EXPECT_EQ(plan_lines(data, settings_with(20, true), MenuKind::HistoryOnly), (std::vector<std::string>{"&1 h0 #1"}));
}

TEST(PopupMenuPlan, DownsToTheFirstEntryPassTheSubmenusBeforeIt) {
    auto data = menu_test::history(2);
    data.pinned = {menu_test::pinned_folder(1, "Work", {menu_test::pinned_item(1)}), menu_test::pinned_item(2)};
    struct Case {
        const char* name;
        store::StoreData data;
        bool pinned_first;
        MenuKind kind;
        uint32_t downs;
    };
    // The count is one plus each submenu before the first entry, and the separator adds nothing:
    // pinned submenu, separator, entry gives 2. With no entry at the top level it is 1, the first
    // item, and an empty plan gives 0.
    const Case cases[] = {
        {"history first", data, false, MenuKind::Full, 1},
        {"pinned submenu and separator first", data, true, MenuKind::Full, 2},
        {"a pinned folder first", data, false, MenuKind::PinnedOnly, 2},
        {"no entry at the top: the first item", menu_test::history(0), true, MenuKind::Full, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(downs_to_first_entry(plan_popup_menu(collect_menu_content(c.data, settings_with(20, c.pinned_first), c.kind))),
                  c.downs);
    }
    EXPECT_EQ(downs_to_first_entry({}), 0u);
}

}  // namespace

// The viewer's menus as plans: items, ids, grey states and submenus for each
// kind of row and node, and what a chosen id means.
#include "viewer/menu_plan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/entry_ids.hpp"

namespace {

using namespace viewer;
using viewer_test::id;

// One line per item: "id label", "~" before greyed ones, "✓" before checked
// ones, "-" for a separator, "> label" for a submenu with its items indented.
void describe(const MenuPlan& plan, const std::string& indent, std::vector<std::string>& out) {
    // Items are visited in plan order, so comparing the lines also checks the menu's order.
    for (const auto& item : plan) {
        switch (item.kind) {
        case MenuPlanKind::Separator:
            out.push_back(indent + "-");
            break;
        case MenuPlanKind::Submenu:
            out.push_back(indent + "> " + item.label);
            // Children get two more spaces of indent, which is how the expected lists mark submenu
            // contents.
            describe(item.children, indent + "  ", out);
            break;
        case MenuPlanKind::Item:
            // The grey marker comes before the check mark, and the id comes before the label,
            // giving strings like "~7 上へ".
            out.push_back(indent + (item.grayed ? "~" : "") + (item.checked ? "✓" : "") + std::to_string(item.id) +
                          " " + item.label);
            break;
        }
    }
}

// Flattens a whole plan, submenus included, so a test compares a menu with one vector and the
// failure output shows every difference.
std::vector<std::string> describe(const MenuPlan& plan) {
    std::vector<std::string> out;
    describe(plan, "", out);
    return out;
}

// The destination for the pinned root itself has no guides and no folder id. Choosing it maps to
// PinInto or MoveInto with std::nullopt.
store::DestinationRow top_level() { return {"ピン留め（直下）", {}, 0, std::nullopt}; }
// A folder destination. Its guides default to {2} and pass to the menu item unchanged, and the
// folder id comes from the shared id() helper.
store::DestinationRow target(std::string label, uint8_t folder, std::vector<uint8_t> guides = {2}) {
    return {std::move(label), std::move(guides), 1, id(folder)};
}

// The pinned root, folder A (id 1) and folder B (id 2).
std::vector<store::DestinationRow> two_folders() { return {top_level(), target("A", 1), target("B", 2, {3})}; }

// The text-conversion submenu that text rows show before deleting. Its ids run from 100 to 107,
// and 108 maps to no action.
const std::vector<std::string> kTextTools = {
    "> テキスト変換",          "  100 小文字に変換",       "  101 大文字に変換",
    "  102 引用",              "  103 引用解除",           "  104 テキスト整形（折り返し）",
    "  105 テキストの挟み込み", "  106 改行の除去",         "  107 全角英数記号を半角に変換",
};

// Builds an expected list as head, tail, then end. head and end are taken by value so that braced
// lists can be passed.
std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail,
                                std::vector<std::string> end) {
    head.insert(head.end(), tail.begin(), tail.end());
    head.insert(head.end(), end.begin(), end.end());
    return head;
}

// With only the pinned root as a target, pinning is the single item 2. has_text_and_more adds item
// 9, which sends the text alone.
TEST(ListMenuPlan, AHistoryTextRowWithOtherFormats) {
    RowMenuInfo info;
    info.is_history_row = info.is_text = info.has_text_and_more = true;
    info.targets = {top_level()};
    EXPECT_EQ(describe(list_menu_plan(info)),
              joined({"1 クリップボードへ送る", "9 テキストだけで送る", "2 ピン留めに追加"}, kTextTools, {"4 削除"}));

    // With folders to pin into, a submenu of every target, none greyed.
    info.targets = two_folders();
    // Two folders turn pinning into a submenu whose target ids start at 1000 in target order: root
    // 1000, A 1001, B 1002.
    const MenuPlan plan = list_menu_plan(info);
    EXPECT_EQ(describe(plan), joined({"1 クリップボードへ送る", "9 テキストだけで送る", "> ピン留めに追加",
                                      "  1000 ピン留め（直下）", "  1001 A", "  1002 B"},
                                     kTextTools, {"4 削除"}));
    // plan[2] is the pin submenu, and children[2] is folder B, which was made with guides {3}.
    EXPECT_EQ(plan[2].children[2].guides, (std::vector<uint8_t>{3})) << "the tree lines go with the label";
}

// location 0 means the top level; otherwise the row is in the folder that location_id names. That
// place is greyed in the move submenu. This is why the image greys the top level even though
// location_id still names A. can_move_up and can_move_down grey their item at 0 and enable it at
// 1. A 2 in can_move_up drops both the up and the down item.
TEST(ListMenuPlan, PinnedRowsOfferMovingRenamingAndReordering) {
    struct Case {
        const char* name;
        RowMenuInfo info;
        std::vector<std::string> expected;
    };
    RowMenuInfo first_in_a;  // a text item, first of several in folder A
    first_in_a.is_text = true;
    first_in_a.targets = two_folders();
    first_in_a.location = 1;
    first_in_a.location_id = id(1);
    first_in_a.can_move_up = 0;
    first_in_a.can_move_down = 1;

    RowMenuInfo last_image = first_in_a;  // an image, last in the top level
    last_image.is_text = false;
    last_image.is_image = true;
    last_image.location = 0;
    last_image.can_move_up = 1;
    last_image.can_move_down = 0;

    RowMenuInfo folder_b;  // folder B inside A: its own subtree is no target
    folder_b.is_folder_row = true;
    folder_b.targets = {top_level(), target("A", 1)};
    folder_b.location = 1;
    folder_b.location_id = id(1);
    folder_b.can_move_up = 1;
    folder_b.can_move_down = 1;

    RowMenuInfo searched_folder = folder_b;  // during a search: no reordering
    searched_folder.can_move_up = 2;
    searched_folder.targets = {top_level()};  // nothing to move it to

    // Folder rows offer 開く instead of sending, delete with an ellipsis, and no text tools. Image
    // rows add items 3 and 6 after renaming.
    const Case cases[] = {
        {"first item in A", first_in_a,
         joined({"1 クリップボードへ送る", "> 移動", "  1000 ピン留め（直下）", "  ~1001 A", "  1002 B", "~7 上へ", "8 下へ",
                 "5 名前の変更..."},
                kTextTools, {"4 削除"})},
        {"last image in the top level", last_image,
         {"1 クリップボードへ送る", "> 移動", "  ~1000 ピン留め（直下）", "  1001 A", "  1002 B", "7 上へ", "~8 下へ",
          "5 名前の変更...", "3 画像を関連付けで開く", "6 画像を書き出してフォルダで表示", "4 削除"}},
        {"folder in A", folder_b,
         {"1 開く", "> 移動", "  1000 ピン留め（直下）", "  ~1001 A", "7 上へ", "8 下へ", "5 名前の変更...", "4 削除..."}},
        {"folder during a search", searched_folder, {"1 開く", "5 名前の変更...", "4 削除..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(list_menu_plan(c.info)), c.expected);
    }
}

// Menus read a single & as a mnemonic marker, so every & in a folder name is doubled to show
// literally: R&D becomes R&&D, and && becomes &&&&.
TEST(ListMenuPlan, FolderNamesShowTheirAmpersands) {
    RowMenuInfo info;
    info.is_history_row = true;
    info.targets = {top_level(), target("R&D", 1), target("&&", 2)};
    const MenuPlan plan = list_menu_plan(info);
    ASSERT_EQ(plan[1].kind, MenuPlanKind::Submenu);
    EXPECT_EQ(plan[1].children[1].label, "R&&D");
    EXPECT_EQ(plan[1].children[2].label, "&&&&");
}

// Target ids run from 1000 up to the 16-bit maximum, so only 65535 − 1000 + 1 = 64536 of the 70000
// targets get an item. The first target, the top level, is greyed because location is 0.
TEST(ListMenuPlan, FolderTargetsStopAtTheLastSixteenBitId) {
    RowMenuInfo info;
    info.location = 0;
    info.targets.push_back(top_level());
    for (size_t i = 1; i < 70000; ++i) info.targets.push_back(target("f", static_cast<uint8_t>(i)));
    const MenuPlan plan = list_menu_plan(info);
    ASSERT_EQ(plan[1].label, "移動");
    const auto& targets = plan[1].children;
    ASSERT_EQ(targets.size(), 64536u);
    EXPECT_EQ(targets.front().id, 1000u);
    EXPECT_EQ(targets.back().id, 65535u);
    EXPECT_TRUE(targets.front().grayed);

    // Id 65535 is the target at index 64535 and maps back to that entry's folder. Id 65536 would
    // be index 64536, which the menu never offered.
    const auto last = list_menu_action(65535, info);
    ASSERT_TRUE(last);
    EXPECT_EQ(std::get<list_action::MoveInto>(*last).folder, info.targets[64535].folder);
    EXPECT_FALSE(list_menu_action(65536, info)) << "a target the menu left out";
}

// The cases show which ids become actions. Rename (5) works only off history rows. Up (7) is
// refused when can_move_up is 0, and down (8) is refused when can_move_up is 2. Text-only sending
// (9) needs has_text_and_more. Target ids go no further than the last target (1003 fails with
// three targets). 0, 10 and 999 map to nothing.
TEST(ListMenuAction, IdsBecomeActionsOnlyWhereTheMenuOfferedThem) {
    RowMenuInfo history;
    history.is_history_row = history.is_text = true;
    history.targets = two_folders();
    RowMenuInfo pinned = history;
    pinned.is_history_row = false;
    pinned.location = 1;
    pinned.location_id = id(1);
    pinned.can_move_up = 0;
    pinned.can_move_down = 1;
    pinned.has_text_and_more = true;
    RowMenuInfo history_folderless = history;
    history_folderless.targets = {top_level()};
    RowMenuInfo folder_searched;
    folder_searched.is_folder_row = true;
    folder_searched.location = 0;
    folder_searched.can_move_up = 2;
    folder_searched.can_move_down = 1;

    struct Case {
        uint32_t id;
        const RowMenuInfo* info;
        std::optional<ListAction> expected;
    };
    const Case cases[] = {
        {1, &history, list_action::Send{}},
        {2, &history_folderless, list_action::PinInto{std::nullopt}},
        {3, &history, list_action::OpenImage{}},
        {4, &history, list_action::Delete{}},
        {5, &history, std::nullopt},
        {5, &pinned, list_action::Rename{}},
        {5, &folder_searched, list_action::Rename{}},
        {6, &history, list_action::ExportImage{}},
        {7, &pinned, std::nullopt},
        {8, &pinned, list_action::MoveUpDown{1}},
        {8, &folder_searched, std::nullopt},
        {9, &history, std::nullopt},
        {9, &pinned, list_action::SendTextOnly{}},
        {100, &history, list_action::ConvertText{text::TextTool::Lowercase}},
        {107, &history, list_action::ConvertText{text::TextTool::ToHalfWidth}},
        {108, &history, std::nullopt},
        {1002, &history, list_action::PinInto{id(2)}},
        {1000, &pinned, list_action::MoveInto{std::nullopt}},
        {1003, &pinned, std::nullopt},
        {0, &history, std::nullopt},
        {10, &history, std::nullopt},
        {999, &history, std::nullopt},
    };
    // Only has_value, the variant index and the payload of the alternatives that carry one are
    // compared. Payload-free alternatives such as Send match once the index does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto action = list_menu_action(c.id, *c.info);
        ASSERT_EQ(action.has_value(), c.expected.has_value());
        if (!action) continue;
        ASSERT_EQ(action->index(), c.expected->index());
        if (const auto* pin = std::get_if<list_action::PinInto>(&*action)) {
            EXPECT_EQ(pin->folder, std::get<list_action::PinInto>(*c.expected).folder);
        } else if (const auto* move = std::get_if<list_action::MoveInto>(&*action)) {
            EXPECT_EQ(move->folder, std::get<list_action::MoveInto>(*c.expected).folder);
        } else if (const auto* shift = std::get_if<list_action::MoveUpDown>(&*action)) {
            EXPECT_EQ(shift->direction, std::get<list_action::MoveUpDown>(*c.expected).direction);
        } else if (const auto* tool = std::get_if<list_action::ConvertText>(&*action)) {
            EXPECT_EQ(tool->tool, std::get<list_action::ConvertText>(*c.expected).tool);
        }
    }
}

// The history root offers only clearing, and the pinned root offers only folder creation. A folder
// offers create, rename and delete, with a separator before delete. An id becomes a command only
// on a node whose menu listed it.
TEST(TreeMenuPlan, EachNodeKindHasItsItemsAndCommands) {
    const NodeMenuInfo history = node_menu_info::HistoryRoot{};
    const NodeMenuInfo pinned = node_menu_info::PinnedRoot{};
    const NodeMenuInfo folder = node_menu_info::PinnedFolder{"A", id(1), 2, 1};
    EXPECT_EQ(describe(tree_menu_plan(history)), std::vector<std::string>{"1 履歴のクリア..."});
    EXPECT_EQ(describe(tree_menu_plan(pinned)), std::vector<std::string>{"3 フォルダの作成"});
    EXPECT_EQ(describe(tree_menu_plan(folder)),
              (std::vector<std::string>{"3 フォルダの作成", "4 名前の変更", "-", "2 削除..."}));

    using C = TreeMenuCommand;
    struct Case {
        uint32_t id;
        const NodeMenuInfo* info;
        std::optional<C> expected;
    };
    const Case cases[] = {
        {1, &history, C::ClearHistory}, {1, &folder, std::nullopt},   {2, &folder, C::DeleteFolder},
        {2, &pinned, std::nullopt},     {3, &pinned, C::CreateFolder}, {3, &folder, C::CreateFolder},
        {3, &history, std::nullopt},    {4, &folder, C::RenameFolder}, {4, &pinned, std::nullopt},
        {0, &folder, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(tree_menu_command(c.id, *c.info), c.expected);
    }
}

// Both drop-downs share the tools lines, and only the check on item 203 follows the always-on-top
// argument.
TEST(MenuBarPlan, TwoDropDownsAndTheAlwaysOnTopCheck) {
    const std::vector<std::string> tools = {"> ツール(&T)",
                                            "  200 設定(&S)...",
                                            "  -",
                                            "  201 履歴のクリア(&H)...",
                                            "  202 クリップボードのクリア(&C)",
                                            "  206 データのチェック(&D)...",
                                            "  -"};
    EXPECT_EQ(describe(menu_bar_plan(false)),
              joined(tools, {"  203 最前面に表示(&T)"}, {"> ヘルプ(&H)", "  204 バージョン情報(&A)"}));
    EXPECT_EQ(describe(menu_bar_plan(true)),
              joined(tools, {"  ✓203 最前面に表示(&T)"}, {"> ヘルプ(&H)", "  204 バージョン情報(&A)"}));
}

}  // namespace

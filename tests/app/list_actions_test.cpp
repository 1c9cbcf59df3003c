// The viewer's commands reaching the App: requests for the actions worker
// that follow the search, rows that vanished meanwhile, and the always-on-top
// switch saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/send_op.hpp"
#include "app_fixture.hpp"
#include "runtime/messages.hpp"
#include "clipboard/clipboard_fixture.hpp"
#include "support/wait.hpp"
#include "store/store_test_helpers.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_state.hpp"

namespace {

using app_test::AppFixture;
namespace la = viewer::list_action;
using store_test::id;

struct ListActionsTest : AppFixture {};

TEST_F(ListActionsTest, RequestsFollowTheSearchAndStopAtShutDown) {
    auto requests = connect_actions();
    const viewer::RowKey pinned{viewer::RowKind::Pinned, false, id(2)};
    app->activate_row(nullptr, {viewer::RowKind::History, false, id(1)});
    app->search_text = "x";
    app->run_list_action(nullptr, pinned, la::MoveUpDown{1});  // no place to move to in a narrowed list
    app->run_list_action(nullptr, pinned, la::MoveInto{id(9)});
    app->rename_entry(nullptr, id(2), "");
    EXPECT_FALSE(app->can_drag(pinned));

    const std::vector<ops::OpRequest> expected{
        ops::SendEntry{ops::EntrySource::History, id(1)},
        ops::MovePinnedNode{id(9), std::nullopt, id(2)},
        ops::RenamePinnedItem{"", id(2)},
    };
    for (const auto& want : expected) {
        auto got = requests.try_recv();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, want);
    }
    EXPECT_FALSE(requests.try_recv());

    app::begin_shutdown(*app, nullptr, false);
    app->delete_rows(nullptr, pinned);
    EXPECT_FALSE(requests.try_recv());
}

// The rows name their entries by id, and the worker looks each one up when
// it comes to it: a row whose entry went meanwhile changes nothing.
TEST_F(ListActionsTest, ARowWhoseEntryVanishedChangesNothing) {
    test::OwnerWindow owner;
    test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"前からある内容")}});
    auto clipboard_window = std::make_shared<clipboard::ClipboardWindow>();
    clipboard_window->window = owner.get();
    app::start_actions_worker(*app, clipboard_window, *app->notice_sink);
    ASSERT_TRUE(app->ops_sender);

    app->delete_rows(nullptr, {viewer::RowKind::Pinned, false, id(2)});
    app->run_list_action(nullptr, {viewer::RowKind::History, false, id(3)}, la::ConvertText{text::TextTool::Uppercase});
    app->activate_row(nullptr, {viewer::RowKind::History, false, id(1)});
    // However the notices fall into boxes, they are told in the order sent.
    std::string told;
    EXPECT_TRUE(test::pump_until([&] {
        app->process_pending(nullptr);
        told.clear();
        for (const auto& text : shown) told += text + "\n";
        return std::count(told.begin(), told.end(), '\n') >= 2;
    }));
    EXPECT_EQ(told, "テキストを変換できませんでした: 項目が見つかりません\n"
                    "クリップボードへ送れませんでした: 項目が見つかりません\n")
        << "the deletion of what is gone is done already";
    EXPECT_EQ(test::raw_text(owner.get()), L"前からある内容");
    app->ops_sender.reset();
    EXPECT_TRUE(app->ops_thread->join());
}

// The real viewer over the pinned folders A (10) and B (11) and the item 12,
// the pinned root shown; folders are dragged in its tree.
class TreeDragTest : public ListActionsTest {
protected:
    void SetUp() override {
        ListActionsTest::SetUp();
        {
            auto data = app->store->lock_data();
            ASSERT_TRUE(data);
            (*data)->pinned = {store_test::folder(10, "A"), store_test::folder(11, "B"), store_test::item(12)};
            ++(*data)->revision;
        }
        ASSERT_TRUE(make_viewer());
        state = viewer::find_viewer_state(viewer);
        tree = ::GetDlgItem(viewer, viewer::IDC_VIEWER_TREE);
        app->selected_node = viewer::NodeKey::pinned_root();
    }
    HTREEITEM item_of(uint8_t n) {
        return viewer::find_tree_item_from_root(*state, tree, viewer::NodeKey::pinned_folder(id(n))).value_or(nullptr);
    }
    void begin_drag(uint8_t n) {
        NMTREEVIEWW begin{};
        begin.hdr = {tree, viewer::IDC_VIEWER_TREE, TVN_BEGINDRAGW};
        begin.itemNew.hItem = item_of(n);
        ::SendMessageW(viewer, WM_NOTIFY, viewer::IDC_VIEWER_TREE, reinterpret_cast<LPARAM>(&begin));
    }
    // The middle of a folder's label, in the viewer's client coordinates.
    POINT on_folder(uint8_t n) {
        RECT r{};
        const HTREEITEM item = item_of(n);
        std::memcpy(&r, &item, sizeof item);  // the message reads the item from the rectangle
        EXPECT_TRUE(::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::MapWindowPoints(tree, viewer, &p, 1);
        return p;
    }

    viewer::ViewerState* state = nullptr;
    HWND tree = nullptr;
};

// The tree takes a drop during a search (the cursor says so), and the drop
// into a folder is the same move as the menu's, which a search does not stop.
TEST_F(TreeDragTest, AFolderDroppedOnAnotherDuringASearchIsMoved) {
    auto requests = connect_actions();
    app->search_text = "x";
    app::refresh_viewer(*app, viewer, true);
    begin_drag(10);
    ASSERT_TRUE(viewer::dragging(*state));
    const POINT p = on_folder(11);
    ::SendMessageW(viewer, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW)) << "the drop is offered";
    ::SendMessageW(viewer, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_FALSE(viewer::dragging(*state));

    auto got = requests.try_recv();
    ASSERT_TRUE(got) << "the drop was refused after the cursor offered it";
    EXPECT_EQ(*got, (ops::OpRequest{ops::MovePinnedNode{id(11), std::nullopt, id(10)}}));
}

// A box opened during a drag would take the mouse and end the drag unasked:
// notices wait until the drag is over.
TEST_F(TreeDragTest, NoticesWaitWhileADragIsUnderWay) {
    app::refresh_viewer(*app, viewer, true);
    begin_drag(10);
    ASSERT_TRUE(viewer::dragging(*state));
    post(app::ActionFailed{app::ActionKind::CaptureClipboard, "途中"});
    ::SendMessageW(viewer, app::WM_APP_WAKE, 0, 0);
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_TRUE(viewer::dragging(*state));
    EXPECT_EQ(::GetCapture(), viewer);

    ::SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // Esc ends the drag
    EXPECT_FALSE(viewer::dragging(*state));
    EXPECT_TRUE(test::pump_until([&] { return !shown.empty(); })) << "shown once the drag is over";
}

TEST_F(ListActionsTest, AlwaysOnTopIsSwitchedLiveThenSaved) {
    HWND viewer = make_viewer();
    ASSERT_TRUE(viewer);
    const auto topmost = [&] {
        return (::GetMenuState(::GetMenu(viewer), viewer::IDM_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED) != 0 &&
               viewer::find_viewer_state(viewer)->always_on_top;
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        app->run_menu_command(viewer, viewer::ViewerMenuCommand::ToggleAlwaysOnTop);
        EXPECT_EQ(config->snapshot().general.viewer_always_on_top, on);
        EXPECT_EQ(topmost(), on);
        auto written = config::read_config_file(app->config_path);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->general.viewer_always_on_top, on);
    }
}

}  // namespace

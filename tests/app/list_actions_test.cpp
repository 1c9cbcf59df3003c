// The viewer's commands reaching the App: requests for the actions worker
// that follow the search, and the always-on-top switch saved.
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "store/store_test_helpers.hpp"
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

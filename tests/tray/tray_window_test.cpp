// The tray window on its thread: clicks into commands, the right-click menu,
// closing while it is open, and the icon through a shell that refuses it or
// restarts.
#include <gtest/gtest.h>

#include <string>

#include "runtime/messages.hpp"
#include "support/wait.hpp"
#include "tray/tray_thread.hpp"
#include "tray_fixture.hpp"

namespace {

using app::TrayCommand;
using test::FakeNotificationArea;
using test::TrayThread;

void post_notify(HWND tray, UINT mouse_message) { ::PostMessageW(tray, app::WM_TRAY_NOTIFY, 1, mouse_message); }

TEST(TrayWindow, ClicksBecomeCommandsFollowedByAWake) {
    FakeNotificationArea area;
    TrayThread tray(area);
    ASSERT_TRUE(tray.window());

    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::OpenMenu);

    // A double click; then a single click, whose OpenMenu would come after
    // any the double click wrongly left behind.
    post_notify(tray.window(), WM_LBUTTONUP);
    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::ShowViewer);
    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::OpenMenu);

    // Other mouse messages of the icon mean nothing.
    post_notify(tray.window(), WM_MOUSEMOVE);
    post_notify(tray.window(), WM_LBUTTONDOWN);
    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::OpenMenu);
    EXPECT_TRUE(test::wait_until([&] { return tray.wakes() == 4; }));
}

// The menu is read and driven from this thread the way a user would, by keys
// sent to the menu window.
TEST(TrayWindow, TheMenuShowsTheWatchingStateAndItsChoiceIsSent) {
    FakeNotificationArea area;
    TrayThread tray(area, true);
    ASSERT_TRUE(tray.window());
    struct Case {
        bool watching;
        int downs;  // presses of the down key from no highlighted item
        TrayCommand chosen;
    };
    const Case cases[] = {
        {true, 1, TrayCommand::ShowViewer},
        {false, 2, TrayCommand::ToggleWatching},
        {true, 3, TrayCommand::Quit},  // past the separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.chosen));
        tray.watching->store(c.watching);
        post_notify(tray.window(), WM_RBUTTONUP);
        HWND menu = tray.wait_for_menu();
        ASSERT_TRUE(menu);
        const auto hmenu = reinterpret_cast<HMENU>(::SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        ASSERT_TRUE(hmenu);
        EXPECT_EQ(::GetMenuItemCount(hmenu), 4);
        EXPECT_EQ((::GetMenuState(hmenu, 2, MF_BYCOMMAND) & MF_CHECKED) != 0, c.watching);
        EXPECT_EQ(::GetMenuItemID(hmenu, 2), 0u) << "the separator";
        EXPECT_EQ(::GetMenuItemID(hmenu, 3), 3u);
        for (int i = 0; i < c.downs; ++i) test::post_key(menu, VK_DOWN);
        test::post_key(menu, VK_RETURN);
        EXPECT_EQ(tray.next_command(), c.chosen);
        EXPECT_TRUE(test::wait_until([&] { return !tray.menu_shows(); }));
    }

    // Escape chooses nothing; the menu can open again after it.
    post_notify(tray.window(), WM_RBUTTONUP);
    HWND menu = tray.wait_for_menu();
    ASSERT_TRUE(menu);
    test::post_key(menu, VK_ESCAPE);
    EXPECT_TRUE(test::wait_until([&] { return !tray.menu_shows(); }));
    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::OpenMenu) << "the first command after the escape";
}

// A click, then a right click within the double-click time: the click's
// timer fired into the open menu and opened the pop-up menu beside it.
TEST(TrayWindow, ARightClickDropsAClickStillWaitingForItsTimer) {
    FakeNotificationArea area;
    TrayThread tray(area);
    ASSERT_TRUE(tray.window());
    post_notify(tray.window(), WM_LBUTTONUP);
    post_notify(tray.window(), WM_RBUTTONUP);
    HWND menu = tray.wait_for_menu();
    ASSERT_TRUE(menu);
    // Long enough for the double-click time to pass while the menu is open.
    const auto waited_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(::GetDoubleClickTime() * 2);
    test::wait_until([&] { return std::chrono::steady_clock::now() >= waited_until; });
    EXPECT_TRUE(tray.sent_so_far().empty());
    test::post_key(menu, VK_ESCAPE);
    EXPECT_TRUE(test::wait_until([&] { return !tray.menu_shows(); }));
    post_notify(tray.window(), WM_LBUTTONUP);
    post_notify(tray.window(), WM_LBUTTONUP);
    EXPECT_EQ(tray.next_command(), TrayCommand::ShowViewer) << "nothing came before it";
}

// The shell's tip, due a moment after the pointer came to the icon, would
// come up over the menu's corner: the icon has none while its menu shows,
// also when watching is switched meanwhile, and has it back afterwards.
TEST(TrayWindow, TheIconHasNoTipWhileItsMenuShows) {
    FakeNotificationArea area;
    TrayThread tray(area);
    ASSERT_TRUE(tray.window());
    EXPECT_EQ(area.held_tip(), L"TAVIN");
    post_notify(tray.window(), WM_RBUTTONUP);
    HWND menu = tray.wait_for_menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(area.held_tip(), L"");
    const size_t modified = area.count(NIM_MODIFY);
    ASSERT_TRUE(::PostMessageW(tray.window(), app::WM_TRAY_SET_WATCHING, 1, 0));
    ASSERT_TRUE(test::wait_until([&] { return area.count(NIM_MODIFY) > modified; }));
    EXPECT_EQ(area.held_tip(), L"");
    test::post_key(menu, VK_ESCAPE);
    EXPECT_TRUE(test::wait_until([&] { return !tray.menu_shows() && area.held_tip() == L"TAVIN"; }));
}

TEST(TrayWindow, ACloseWhileTheMenuIsOpenEndsTheMenuSendsNothingAndThenEndsTheThread) {
    FakeNotificationArea area;
    TrayThread tray(area);
    ASSERT_TRUE(tray.window());
    post_notify(tray.window(), WM_RBUTTONUP);
    HWND menu = tray.wait_for_menu();
    ASSERT_TRUE(menu);
    test::post_key(menu, VK_DOWN);  // an item highlighted, not chosen
    ASSERT_TRUE(::PostMessageW(tray.window(), app::WM_TRAY_CLOSE, 0, 0));
    EXPECT_TRUE(test::wait_until([&] { return tray.ended(); }));
    tray.stop();
    EXPECT_TRUE(tray.sent_so_far().empty());
    EXPECT_EQ(tray.wakes(), 0);
    EXPECT_FALSE(::IsWindow(tray.window()));
    EXPECT_FALSE(tray.icon_shown->load());
    EXPECT_EQ(area.count(NIM_DELETE), 1u);
    EXPECT_FALSE(area.held_icon());
}

TEST(TrayWindow, ARefusedIconComesBackWithTheNextTaskbar) {
    const UINT taskbar_created = tray::register_taskbar_created();
    ASSERT_NE(taskbar_created, 0u);
    EXPECT_EQ(tray::register_taskbar_created(), taskbar_created) << "once per process";

    FakeNotificationArea area;
    area.set_accepting(false);
    ::testing::internal::CaptureStderr();
    TrayThread tray(area);
    const auto err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tray.window()) << "a refused icon is no failure of the thread";
    EXPECT_FALSE(tray.icon_shown->load());
    EXPECT_NE(err.find("トレイアイコンを通知領域に付けられませんでした（タスクバーができたら付け直します）"),
              std::string::npos)
        << err;

    area.set_accepting(true);
    ::SendMessageW(tray.window(), taskbar_created, 0, 0);
    EXPECT_TRUE(tray.icon_shown->load());
    const auto first = area.held_icon();
    ASSERT_TRUE(first);

    // Explorer restarts: its new taskbar gets the icon again, the thread goes on.
    area.restart();
    ::SendMessageW(tray.window(), taskbar_created, 0, 0);
    EXPECT_TRUE(tray.icon_shown->load());
    EXPECT_EQ(area.held_icon(), first);
    EXPECT_EQ(area.count(NIM_ADD), 3u);

    // Watching switched: the picture changes in place, the old icon goes.
    ::SendMessageW(tray.window(), app::WM_TRAY_SET_WATCHING, 1, 0);
    const auto second = area.held_icon();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    ICONINFO info{};
    const bool old_icon_alive = ::GetIconInfo(*first, &info);
    if (old_icon_alive) {
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
    EXPECT_FALSE(old_icon_alive) << "the old icon is destroyed";
    EXPECT_EQ(area.count(NIM_ADD), 3u);

    tray.stop();
    EXPECT_FALSE(tray.icon_shown->load());
    EXPECT_FALSE(area.held_icon());
}

}  // namespace

// What clicks on the tray icon and its right-click menu mean.
#include "tray/tray_input.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using app::TrayCommand;

struct RecordingTimer final : tray::ClickTimer {
    std::vector<std::string> calls;
    void start(uint32_t ms) override { calls.push_back("start " + std::to_string(ms)); }
    void stop() override { calls.push_back("stop"); }
};

TEST(TrayInput, ASingleClickOpensThePopUpMenuOnlyOnceTheDoubleClickTimeHasPassed) {
    tray::TrayInput input;
    RecordingTimer timer;
    EXPECT_EQ(input.left_button_up(timer, 500), std::nullopt);
    EXPECT_TRUE(input.click_pending());
    EXPECT_EQ(input.click_timer(timer), TrayCommand::OpenMenu);
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"start 500", "stop"}));
    // A timer message still queued after that opens nothing more.
    EXPECT_EQ(input.click_timer(timer), std::nullopt);
}

TEST(TrayInput, ADoubleClickShowsTheViewerAndNeverOpensTheMenu) {
    tray::TrayInput input;
    RecordingTimer timer;
    EXPECT_EQ(input.left_button_up(timer, 400), std::nullopt);
    EXPECT_EQ(input.left_button_up(timer, 400), TrayCommand::ShowViewer);
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"start 400", "stop"}));
    EXPECT_EQ(input.click_timer(timer), std::nullopt);
    // The next click starts over.
    EXPECT_EQ(input.left_button_up(timer, 400), std::nullopt);
    EXPECT_EQ(input.click_timer(timer), TrayCommand::OpenMenu);
}

// A click and then, within the double-click time, a right click: the click's
// timer must not fire into the open tray menu and open the pop-up menu on the
// hot-key thread beside it.
TEST(TrayInput, OpeningTheRightClickMenuDropsAClickThatWaitsForItsTimer) {
    tray::TrayInput input;
    RecordingTimer timer;
    input.left_button_up(timer, 500);
    ASSERT_TRUE(input.open_menu(timer));
    EXPECT_FALSE(input.click_pending());
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"start 500", "stop"}));
    EXPECT_EQ(input.click_timer(timer), std::nullopt);
    EXPECT_EQ(input.menu_closed(0), std::nullopt);
}

TEST(TrayInput, TheMenuOpensOnceAndItsChoiceBecomesTheCommand) {
    struct Case {
        uint32_t chosen;
        std::optional<TrayCommand> sent;
    };
    const Case cases[] = {
        {0, std::nullopt},  // nothing chosen
        {1, TrayCommand::ShowViewer},
        {2, TrayCommand::ToggleWatching},
        {3, TrayCommand::Quit},
        {4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        tray::TrayInput input;
        RecordingTimer timer;
        ASSERT_TRUE(input.open_menu(timer));
        EXPECT_FALSE(input.open_menu(timer)) << "a right click while the menu is open does nothing";
        EXPECT_TRUE(timer.calls.empty());
        EXPECT_EQ(input.menu_closed(c.chosen), c.sent);
        EXPECT_FALSE(input.menu_open());
        EXPECT_TRUE(input.open_menu(timer));
    }
}

TEST(TrayInput, ACloseWaitsForTheOpenMenuAndDropsItsChoice) {
    tray::TrayInput input;
    RecordingTimer timer;
    EXPECT_TRUE(input.close_now()) << "no menu: the window goes at once";

    ASSERT_TRUE(input.open_menu(timer));
    EXPECT_FALSE(input.close_now());
    EXPECT_TRUE(input.close_pending());
    EXPECT_FALSE(input.destroy_due()) << "not while the menu code still runs";
    EXPECT_EQ(input.menu_closed(3), std::nullopt);
    EXPECT_TRUE(input.destroy_due());
}

}  // namespace

// The settings dialog as the App keeps it: one at a time, following the
// viewer, its OK applied by the App and its close taken back.
#include "app/settings_handoff.hpp"
#include "app/viewer_placement.hpp"

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "settings/dialog_driver.hpp"
#include "settings/settings_dialog.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"

namespace {

using app_test::AppFixture;
using settings_test::pump_until;

int settings_dialogs_of_this_thread() {
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM counter) {
            wchar_t title[16] = {};
            ::GetWindowTextW(window, title, 16);
            if (std::wstring_view(title) == L"設定") ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

struct SettingsHandoffTest : AppFixture {};

TEST_F(SettingsHandoffTest, OneDialogAtATimeThatFollowsTheViewerUntilShutDown) {
    HWND viewer = make_viewer();
    ASSERT_TRUE(viewer);
    ::ShowWindow(viewer, SW_SHOWNOACTIVATE);
    app::open_settings(*app, viewer);
    const HWND dialog = app->settings_window.get();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(settings::current_settings_dialog(), dialog) << "the message loop finds it";

    app::open_settings(*app, viewer);
    EXPECT_EQ(app->settings_window.get(), dialog);
    EXPECT_EQ(settings_dialogs_of_this_thread(), 1);

    ::ShowWindow(viewer, SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(dialog));
    ::ShowWindow(viewer, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(::IsWindowVisible(dialog));

    // Shut-down hides it for good; the second half destroys it.
    app::begin_shutdown(*app, viewer, false);
    EXPECT_FALSE(::IsWindowVisible(dialog));
    EXPECT_TRUE(settings::is_settings_shutting_down(dialog));
    app::open_settings(*app, viewer);
    ::ShowWindow(viewer, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(::IsWindowVisible(dialog));
    app::destroy_settings(*app);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_FALSE(app->settings_window);
}

TEST_F(SettingsHandoffTest, OkIsAppliedByTheAppAndClosingGivesTheDialogBack) {
    HWND viewer = make_viewer();
    ASSERT_TRUE(viewer);  // hidden, and there is no tray icon
    app::open_settings(*app, viewer);
    HWND dialog = app->settings_window.get();
    ASSERT_TRUE(dialog);
    settings_test::type(dialog, 1, 1200, "10");  // 最大件数
    settings_test::press(dialog, IDOK);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_FALSE(app->settings_window);
    EXPECT_EQ(config->snapshot().history.max, 10u);
    auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->history.max, 10u);
    // Without a tray icon the hidden viewer is brought back; the trim that
    // could not be asked for (no actions worker here) is told.
    EXPECT_TRUE(::IsWindowVisible(viewer));
    ASSERT_TRUE(pump_until([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{
                         "設定の一部を反映できませんでした: 保持件数の切り詰めを依頼できません（次の起動で切り詰めます）"});

    app::open_settings(*app, viewer);
    dialog = app->settings_window.get();
    ASSERT_TRUE(dialog);
    settings_test::press(dialog, IDCANCEL);
    ASSERT_TRUE(pump_until([&] { return !::IsWindow(dialog); }));
    EXPECT_FALSE(app->settings_window);
}

TEST_F(SettingsHandoffTest, ADialogThatCannotBeMadeIsToldAsASettingsNotice) {
    const HWND gone = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEAD0));  // no such owner
    app::open_settings(*app, gone);
    EXPECT_FALSE(app->settings_window);
    ASSERT_EQ(app->display_queue.size(), 1u);
    const auto& notice = std::get<app::ActionFailed>(app->display_queue.front());
    EXPECT_EQ(notice.kind, app::ActionKind::ApplySettings);
    EXPECT_TRUE(notice.detail.starts_with("設定画面を開けません: ")) << notice.detail;
}

TEST_F(SettingsHandoffTest, SavingTheLiveSettings) {
    config->update([](config::Config& c) { c.general.viewer_always_on_top = true; });
    app::save_config(*app);
    auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->general.viewer_always_on_top);

    // A config.toml that cannot be replaced: only a line on standard error.
    std::filesystem::remove(app->config_path);
    std::filesystem::create_directory(app->config_path);
    ::testing::internal::CaptureStderr();
    app::save_config(*app);
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("設定の保存に失敗: ファイルを読み書きできません")) << err;
    EXPECT_TRUE(app->display_queue.empty());
}

// The viewer's size and place: written first, taken into the live settings
// only once written.
TEST_F(SettingsHandoffTest, TheViewersPlacementIsWrittenBeforeTheLiveSettingsChange) {
    HWND viewer = make_viewer();
    ASSERT_TRUE(viewer);
    auto* state = viewer::find_viewer_state(viewer);
    state->client_width_96 = 350;  // narrower than the least width that is kept
    state->client_height_96 = 500;
    state->window_position = config::ViewerPosition{-20, 30};

    std::filesystem::create_directory(app->config_path);  // config.toml cannot be replaced
    ::testing::internal::CaptureStderr();
    app::save_viewer_placement(*app, viewer);
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("ビューアの大きさと位置の保存に失敗: ")) << err;
    EXPECT_EQ(config->snapshot(), config::Config{}) << "nothing changed in memory";

    std::filesystem::remove(app->config_path);
    app::save_viewer_placement(*app, viewer);
    const auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->general.viewer_width, 400u);
    EXPECT_EQ(written->general.viewer_height, 500u);
    EXPECT_EQ(written->general.viewer_position, (config::ViewerPosition{-20, 30}));
    EXPECT_EQ(config->snapshot(), *written);
}

}  // namespace

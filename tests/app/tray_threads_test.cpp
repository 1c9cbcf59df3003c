// The tray as the App starts, restarts, commands and obeys it, with a
// notification area that accepts or refuses the icon.
#include "app/tray_threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "config/config_file.hpp"
#include "runtime/messages.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

using app::TrayCommand;

// The shell's answers, and the icons it was handed by NIM_MODIFY.
struct FakeShell {
    // Every shell call returns this value; setting it to false makes the notification area refuse
    // the icon. It is atomic because the tray thread reads it while the test thread writes it.
    std::atomic<bool> accepting{true};
    // Guards modified, which the tray thread appends to while the test thread reads its size.
    std::mutex mutex;
    std::vector<HICON> modified;

    // Records the icon handed to each NIM_MODIFY call and answers every command with the current
    // accepting value.
    tray::NotifyShell shell() {
        return [this](DWORD command, const NOTIFYICONDATAW& data) {
            if (command == NIM_MODIFY) {
                std::lock_guard lock(mutex);
                modified.push_back(data.hIcon);
            }
            return accepting.load();
        };
    }
    // Paired with wait_until, a rise in this count shows that the tray thread pushed a new icon.
    size_t modify_count() {
        std::lock_guard lock(mutex);
        return modified.size();
    }
};

class AppTray : public ::testing::Test {
protected:
    void SetUp() override {
        // open_app reports failures through gtest assertions, which only return from the helper
        // itself, so SetUp has to check for them and stop.
        app_test::open_app(dir.path(), config, app);
        if (HasFatalFailure()) return;
        // Counts viewer shows instead of really showing the viewer; both ShowViewer and the menu
        // fallback go through this counter.
        app->show_viewer = [this](HWND) { ++viewer_shown; };
        app::set_notice_sink(*app, app::make_notice_sink([] {}));
        // The channel is opened before any tray starts, so that restart() can hand its sender to
        // every tray started later.
        commands = app::open_tray_channel(*app);

        // A window of this thread stands in for the clipboard watcher, so that
        // switching watching registers a real listener.
        watcher_window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(watcher_window);
        app::ClipboardWatcherHandle watcher;
        watcher.watch_control = std::make_shared<clipboard::WatchControl>();
        watcher.watch_control->watching = std::make_shared<std::atomic<bool>>(false);
        watcher.watch_control->window = watcher_window;
        // The background holds the watcher, and start_tray_thread needs it: the last tray test
        // removes it and expects an error.
        app->background.emplace(std::move(watcher));

        viewer = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_TRUE(viewer);
        ::ShowWindow(viewer, SW_SHOW);
    }

    void TearDown() override {
        // Resetting the app first stops the tray thread before the windows it posts to are
        // destroyed.
        app.reset();  // stops the tray thread before the windows it posted to go
        ::DestroyWindow(viewer);
        ::DestroyWindow(watcher_window);
        MSG msg;
        // Drains whatever is left in this thread's queue, including any WM_QUIT, so it cannot leak
        // into the next test.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    app::TrayRestart restart() { return {commands, viewer, shell.shell()}; }

    // Removes only WM_QUIT from this thread's queue; close_requested and the Quit command post it
    // when the program is to end.
    bool quit_posted() {
        MSG msg;
        return ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }

    test::TempDir dir;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<app::App> app;
    app::Sender<TrayCommand> commands;
    FakeShell shell;
    HWND watcher_window = nullptr;
    HWND viewer = nullptr;
    int viewer_shown = 0;
};

// The restart bundle is kept even when show_trayicon is false, but the tray thread and its icon
// start only when it is true.
TEST_F(AppTray, StartUpKeepsTheRestartAndStartsTheTrayOnlyWhenAsked) {
    config->update([](config::Config& c) { c.general.show_trayicon = false; });
    app::start_tray_at_startup(*app, restart());
    EXPECT_TRUE(app->tray_restart);
    EXPECT_FALSE(app->background->tray);
    EXPECT_FALSE(app::has_tray_icon(*app));

    config->update([](config::Config& c) { c.general.show_trayicon = true; });
    app::start_tray_at_startup(*app, restart());
    ASSERT_TRUE(app->background->tray);
    EXPECT_TRUE(::IsWindow(app->background->tray->window));
    EXPECT_TRUE(app::has_tray_icon(*app));
}

// The shell refusing the icon: the tray thread runs on, but the viewer is the
// only way in, so closing it ends the program.
TEST_F(AppTray, ClosingTheViewerHidesItOnlyWhileTheIconIsShown) {
    shell.accepting = false;
    ::testing::internal::CaptureStderr();
    app::start_tray_at_startup(*app, restart());
    ::testing::internal::GetCapturedStderr();
    // A refused icon still leaves a running tray thread; only has_tray_icon turns false.
    ASSERT_TRUE(app->background->tray) << "a refused icon is no failed tray";
    EXPECT_FALSE(app::has_tray_icon(*app));
    // Without an icon, closing sets closing and posts WM_QUIT, and the viewer stays visible.
    app->close_requested(viewer);
    EXPECT_TRUE(app->closing);
    EXPECT_TRUE(quit_posted());
    EXPECT_TRUE(::IsWindowVisible(viewer));
}

TEST_F(AppTray, ClosingTheViewerWithTheIconShownHidesIt) {
    app::start_tray_at_startup(*app, restart());
    ASSERT_TRUE(app::has_tray_icon(*app));
    // With the icon shown, closing only hides the viewer: no closing flag and no WM_QUIT.
    app->close_requested(viewer);
    EXPECT_FALSE(app->closing);
    EXPECT_FALSE(quit_posted());
    EXPECT_FALSE(::IsWindowVisible(viewer));
}

TEST_F(AppTray, CommandsAreCarriedOutInOrderUntilQuit) {
    app::start_tray_at_startup(*app, restart());
    ASSERT_TRUE(app->background->tray);
    const auto modified_before = shell.modify_count();

    // Without a hot-key thread the pop-up menu's place is taken by the viewer.
    for (auto command : {TrayCommand::ShowViewer, TrayCommand::OpenMenu, TrayCommand::ToggleWatching})
        commands.send(command);
    app->process_pending(viewer);
    // The count is 2 because ShowViewer shows the viewer once, and OpenMenu, with no hot-key
    // thread, falls back to showing it again.
    EXPECT_EQ(viewer_shown, 2);
    EXPECT_TRUE(app->background->watcher.watch_control->watching->load());
    EXPECT_TRUE(config->snapshot().general.clipboard_watch);
    // Written at once: the switch survives a crash.
    auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->general.clipboard_watch);
    // The tray thread updates the icon asynchronously, so the test waits for a new NIM_MODIFY
    // call.
    EXPECT_TRUE(test::wait_until([&] { return shell.modify_count() > modified_before; }))
        << "the icon shows the new state";

    // Watching off again, then Quit: what follows it in the batch is skipped.
    for (auto command : {TrayCommand::ToggleWatching, TrayCommand::Quit, TrayCommand::ShowViewer})
        commands.send(command);
    app->process_pending(viewer);
    EXPECT_FALSE(app->background->watcher.watch_control->watching->load());
    EXPECT_FALSE(config->snapshot().general.clipboard_watch);
    EXPECT_TRUE(app->closing);
    EXPECT_TRUE(quit_posted());
    // It stays 2 because the ShowViewer queued after Quit was skipped.
    EXPECT_EQ(viewer_shown, 2);

    // Once closing, later commands are not carried out.
    commands.send(TrayCommand::ToggleWatching);
    app->process_pending(viewer);
    EXPECT_FALSE(app->background->watcher.watch_control->watching->load());
}

// A capture worker that crashed has turned watching off; the icon follows.
TEST_F(AppTray, ACrashedCaptureSendsTheIconTheWatchingState) {
    // Watching is on when the tray starts, so the crash below is a real change of state for the
    // icon to follow.
    app->background->watcher.watch_control->watching->store(true);
    app::start_tray_at_startup(*app, restart());
    ASSERT_TRUE(app::has_tray_icon(*app));
    const auto before = shell.modify_count();
    app->background->watcher.watch_control->watching->store(false);
    app::post_notice(*app->notice_sink, app::ActionFailed{app::ActionKind::CaptureCrashed, "x"});
    app->process_pending(viewer);
    EXPECT_TRUE(test::wait_until([&] { return shell.modify_count() > before; }));
}

TEST_F(AppTray, TheSettingsStartAndStopTheTrayWhileRunning) {
    std::vector<std::string> warnings;
    // No restart bundle has been stored yet, so starting the tray thread fails with the not-ready
    // message.
    auto early = app::start_tray_thread(*app);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "トレイを作る準備ができていません");

    config->update([](config::Config& c) { c.general.show_trayicon = false; });
    app::start_tray_at_startup(*app, restart());
    ASSERT_FALSE(app->background->tray);

    app::switch_tray_on(*app, true, warnings);
    ASSERT_TRUE(app->background->tray);
    const HWND first = app->background->tray->window;
    EXPECT_TRUE(app::has_tray_icon(*app));
    // A second switch_tray_on leaves the running tray and its window in place.
    app::switch_tray_on(*app, true, warnings);
    EXPECT_EQ(app->background->tray->window, first) << "one tray at a time";

    // The restarted tray sends on the App's channel.
    ::PostMessageW(first, app::WM_TRAY_NOTIFY, 1, WM_LBUTTONUP);
    ::PostMessageW(first, app::WM_TRAY_NOTIFY, 1, WM_LBUTTONUP);
    // Pumps this thread and drains the App's commands each round, until the restarted tray's click
    // has arrived as a ShowViewer.
    EXPECT_TRUE(test::pump_until([&] {
        app->process_pending(viewer);
        return viewer_shown == 1;
    }));

    // Passing true leaves the tray running; passing false stops it and destroys its window.
    app::switch_tray_off(*app, true);
    EXPECT_TRUE(app->background->tray) << "still wanted";
    app::switch_tray_off(*app, false);
    EXPECT_FALSE(app->background->tray);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_FALSE(app::has_tray_icon(*app));
    EXPECT_TRUE(warnings.empty());

    // Dropping the background removes the clipboard watcher that start_tray_thread requires.
    app->background.reset();
    auto without_watcher = app::start_tray_thread(*app);
    ASSERT_FALSE(without_watcher);
    EXPECT_EQ(without_watcher.error(), "クリップボードの監視がありません");
}

TEST_F(AppTray, TheEndStopsTheTray) {
    app::start_tray_at_startup(*app, restart());
    ASSERT_TRUE(app->background->tray);
    const HWND tray = app->background->tray->window;
    // finish_shutdown destroys the tray window and empties the background.
    app::finish_shutdown(*app, nullptr);
    EXPECT_FALSE(::IsWindow(tray));
    EXPECT_FALSE(app->background);
}

}  // namespace

// The settings dialog's OK as the App carries it out: refused while busy,
// config.toml written before the live settings change, and what changed
// switched while running, its problems told as one notice.
#include "app/apply_settings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "app_fixture.hpp"
#include "runtime/messages.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"

namespace {

using app_test::AppFixture;
using Kind = settings::ApplyError::Kind;

// Every case needs the viewer's state, so a missing viewer stops SetUp, and gtest then skips the
// test body; the viewer is shown without taking focus.
struct ApplySettingsTest : AppFixture {
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(make_viewer());
        ::ShowWindow(viewer, SW_SHOWNOACTIVATE);
    }

    // initial is the settings the dialog started from and edited is what its OK hands over; the
    // App is reached through app->self_ref, the weak reference that RefusalsChangeNothing empties
    // for its first case.
    settings::ApplyResult apply(const config::Config& initial, const config::Config& edited) {
        return app::apply_settings(app->self_ref, viewer, initial, edited);
    }

    // The error_code overload reads a missing path as false instead of throwing; a directory at
    // config_path is also false, which the Failed case relies on.
    bool file_exists() {
        std::error_code e;
        return std::filesystem::is_regular_file(app->config_path, e);
    }
};

TEST_F(ApplySettingsTest, TheFileFirstThenTheLiveSettingsAndChangesMadeMeanwhileSurvive) {
    auto requests = connect_actions();
    const config::Config initial = config->snapshot();
    // The live width changes after initial was taken, so the checks below show that the apply
    // writes the edit onto the current settings rather than writing the dialog's copy as it
    // stands.
    config->update([](config::Config& c) { c.general.viewer_width = 900; });  // the viewer resized meanwhile
    config::Config edited = initial;
    edited.history.max = 10;

    ASSERT_TRUE(apply(initial, edited));
    // The file on disk must carry both the edit (max 10) and the change made meanwhile (width
    // 900), and the live settings must equal it.
    auto written = config::read_config_file(app->config_path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->history.max, 10u);
    EXPECT_EQ(written->general.viewer_width, 900u);
    EXPECT_EQ(config->snapshot(), *written);
    // try_recv does not block: a request must already be queued when apply returns.
    auto trim = requests.try_recv();
    ASSERT_TRUE(trim) << "a lower retention limit trims the history";
    EXPECT_EQ(ops::op_kind(*trim), ops::OpKind::TrimHistory);
    // A clean apply queues no notice, posts no wake to the viewer and leaves the applying flag
    // cleared.
    EXPECT_TRUE(app->display_queue.empty());
    EXPECT_FALSE(app_test::take_wake(viewer)) << "nothing to tell";
    EXPECT_FALSE(app->applying);

    // Grouping the same number of entries changes the view, not the limit.
    edited = config->snapshot();
    edited.history.max = 60;
    ASSERT_TRUE(apply(config->snapshot(), edited));
    ASSERT_TRUE(requests.try_recv());
    // 10 visible items plus 5 folders of 10 items each is 60, the limit just set, so no request is
    // expected, yet grouping is still switched on.
    config::Config grouped = config->snapshot();
    grouped.history.grouping.enabled = true;
    grouped.history.grouping.visible_items = 10;
    grouped.history.grouping.folders = 5;
    grouped.history.grouping.items_per_folder = 10;
    ASSERT_TRUE(apply(config->snapshot(), grouped));
    EXPECT_FALSE(requests.try_recv());
    EXPECT_TRUE(config->snapshot().history.grouping.enabled);
}

TEST_F(ApplySettingsTest, RefusalsChangeNothing) {
    auto requests = connect_actions();
    const config::Config live = config->snapshot();
    config::Config edited = live;
    edited.history.max = 10;
    config::Config invalid = live;
    // Two problems, each reported: 10001 for history.max and a window filter whose fields are
    // empty. They come back in key order, history.max before window_filters.title.
    invalid.history.max = 10001;
    invalid.window_filters.push_back(config::WindowFilter{"", "", true});

    // edited refers to the test's own configs, which outlive the loop; app_gone makes the call use
    // an empty weak_ptr instead of the App's.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const config::Config& edited;
        Kind kind;
        bool app_gone = false;
    };
    // The cleanup at the end of the loop does not reset closing, so the shut-down case has to stay
    // last or every case after it would be refused as Busy for that reason.
    const Case cases[] = {
        {"the App is gone", [] {}, edited, Kind::Busy, true},
        {"an apply is running", [&] { app->applying = true; }, edited, Kind::Busy},
        {"a notice is on screen", [&] { app->showing = true; }, edited, Kind::Busy},
        {"the viewer's dialog is about to open", [&] { viewer::find_viewer_state(viewer)->dialog_pending = true; },
         edited, Kind::Busy},
        {"the viewer's menu is open", [&] { viewer::find_viewer_state(viewer)->menu_open = true; }, edited, Kind::Busy},
        {"the viewer shows a dialog (the delete confirmation)",
         [&] { viewer::find_viewer_state(viewer)->open_dialog = viewer; }, edited, Kind::Busy},
        {"a folder name is being edited in the tree",
         [&] { viewer::find_viewer_state(viewer)->label_edit_state = 2; }, edited, Kind::Busy},
        {"every issue at once", [] {}, invalid, Kind::Invalid},
        {"config.toml cannot be replaced", [&] { std::filesystem::create_directory(app->config_path); }, edited,
         Kind::Failed},
        {"shut-down has begun", [&] { app->closing = true; }, edited, Kind::Busy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // One call per case, always from the same live settings, so each refusal is checked
        // against an unchanged starting point.
        const auto result = app::apply_settings(c.app_gone ? std::weak_ptr<app::App>{} : app->self_ref, viewer, live,
                                                c.edited);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, c.kind);
        if (c.kind == Kind::Invalid) {
            ASSERT_EQ(result.error().issues.size(), 2u);
            EXPECT_EQ(result.error().issues[0].key, "history.max");
            EXPECT_EQ(result.error().issues[1].key, "window_filters.title");
        }
        // create_directory put a folder at config_path, so the write cannot replace it; only the
        // fixed opening of the error text is checked.
        if (c.kind == Kind::Failed) {
            EXPECT_TRUE(result.error().text.starts_with("ファイルを読み書きできません")) << result.error().text;
        }
        // For every refusal: the live settings are untouched, no regular file exists at
        // config_path, and no request was sent.
        EXPECT_EQ(config->snapshot(), live);
        EXPECT_FALSE(file_exists());
        EXPECT_FALSE(requests.try_recv());
        // Every flag an arrange step can set is reset here, and remove deletes the empty folder
        // left by the Failed case.
        app->applying = app->showing = false;
        auto* state = viewer::find_viewer_state(viewer);
        state->dialog_pending = state->menu_open = false;
        state->open_dialog = nullptr;
        state->label_edit_state = 0;
        std::filesystem::remove(app->config_path);
    }
}

// The watcher's switch, and what the tray icon is told, also after a failure.
TEST_F(ApplySettingsTest, WatchingIsSwitchedAndItsFailureIsAWarningAfterTheSave) {
    // Watching starts off, so the first apply_watch(true) is a real change.
    config->update([](config::Config& c) { c.general.clipboard_watch = false; });
    // Message-only windows of this thread: whatever the apply posts to them stays queued here,
    // where told_tray can read it.
    const HWND watcher = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HWND tray = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(watcher && tray);
    app::ClipboardWatcherHandle handle;
    handle.watch_control = std::make_shared<clipboard::WatchControl>();
    handle.watch_control->watching = std::make_shared<std::atomic<bool>>(false);
    handle.watch_control->window = watcher;
    // The shared flag is kept here because the handle is moved into app->background on the next
    // line.
    const auto watching = handle.watch_control->watching;
    app->background.emplace(std::move(handle));
    app->background->tray = app::TrayThreadHandle{std::make_shared<std::atomic<bool>>(false), tray, std::nullopt};

    // Takes every watching message from the tray's queue and returns the wParam of the last one,
    // or nullopt if none came, so only the final state told is checked.
    const auto told_tray = [&]() -> std::optional<WPARAM> {
        MSG msg;
        std::optional<WPARAM> last;
        while (::PeekMessageW(&msg, tray, app::WM_TRAY_SET_WATCHING, app::WM_TRAY_SET_WATCHING, PM_REMOVE))
            last = msg.wParam;
        return last;
    };
    // Both initial and edited come from the current snapshot, so only clipboard_watch differs.
    const auto apply_watch = [&](bool on) {
        config::Config edited = config->snapshot();
        edited.general.clipboard_watch = on;
        return apply(config->snapshot(), edited);
    };

    ASSERT_TRUE(apply_watch(true));
    EXPECT_TRUE(watching->load());
    EXPECT_EQ(told_tray(), WPARAM{1});
    ASSERT_TRUE(apply_watch(false));
    EXPECT_FALSE(watching->load());
    EXPECT_EQ(told_tray(), WPARAM{0});
    EXPECT_TRUE(app->display_queue.empty());

    ::DestroyWindow(watcher);
    ASSERT_TRUE(apply_watch(true)) << "a switching problem does not fail the apply";
    // The setting itself is still saved, both live and in the file, while the flag stays false and
    // the tray is told 0.
    EXPECT_TRUE(config->snapshot().general.clipboard_watch);
    EXPECT_TRUE(config::read_config_file(app->config_path)->general.clipboard_watch);
    EXPECT_FALSE(watching->load());
    EXPECT_EQ(told_tray(), WPARAM{0}) << "the icon shows the real state";
    // The failure becomes a single ActionFailed notice of kind ApplySettings, and the viewer is
    // woken to show it.
    ASSERT_EQ(app->display_queue.size(), 1u);
    const auto& notice = std::get<app::ActionFailed>(app->display_queue.front());
    EXPECT_EQ(notice.kind, app::ActionKind::ApplySettings);
    EXPECT_TRUE(notice.detail.starts_with("クリップボードの監視を開始できません: ")) << notice.detail;
    EXPECT_TRUE(app_test::take_wake(viewer));

    // A watcher without its control record: the tray is still told.
    app->background->watcher.watch_control.reset();
    ASSERT_TRUE(apply_watch(false));
    EXPECT_EQ(told_tray(), WPARAM{0});
    ::DestroyWindow(tray);
}

// The hot keys and the tray icon are switched at their places: a hot-key
// change without a hot-key thread is a warning, and the tray turned off while
// the viewer is hidden brings the viewer back.
TEST_F(ApplySettingsTest, HotKeysAndTheTrayIconAtTheirPlaces) {
    auto requests = connect_actions();
    // The watcher handle is empty and there is no hot-key thread; the tray handle's flag is true
    // and it has no window and no thread, which is enough for has_tray_icon.
    app->background.emplace(app::ClipboardWatcherHandle{});
    app->background->tray = app::TrayThreadHandle{std::make_shared<std::atomic<bool>>(true), nullptr, std::nullopt};
    ::ShowWindow(viewer, SW_HIDE);
    ASSERT_TRUE(app::has_tray_icon(*app));

    config::Config edited = config->snapshot();
    edited.hotkey.popup_menu.modifiers = {"ctrl", "alt"};
    edited.general.show_trayicon = false;
    ASSERT_TRUE(apply(config->snapshot(), edited));
    // Turning show_trayicon off empties the tray handle.
    EXPECT_FALSE(app->background->tray) << "the tray is stopped";
    EXPECT_TRUE(::IsWindowVisible(viewer)) << "without an icon the viewer comes back";
    // The hot-key change with no hot-key thread gives exactly one notice, with this fixed text.
    ASSERT_EQ(app->display_queue.size(), 1u);
    EXPECT_EQ(std::get<app::ActionFailed>(app->display_queue.front()).detail,
              "ホットキーの設定を反映できません（ホットキーの機能を起動できていません。次の起動でもう一度試します）");
    EXPECT_FALSE(requests.try_recv()) << "the retention limit did not change";
}

TEST_F(ApplySettingsTest, WarningsGoToStandardErrorOnceTheSessionHasEnded) {
    // A saved ending means the session is over: the warning that the trim cannot be requested is
    // written to standard error instead of the display queue, and the new limit still takes
    // effect.
    app->ending.saved = true;  // no actions worker either
    config::Config edited = config->snapshot();
    edited.history.max = 10;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(apply(config->snapshot(), edited));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "設定の一部を反映できませんでした: 保持件数の切り詰めを依頼できません（次の起動で切り詰めます）\n");
    EXPECT_TRUE(app->display_queue.empty());
    EXPECT_EQ(config->snapshot().history.max, 10u);
}

}  // namespace

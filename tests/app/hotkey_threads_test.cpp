// The App and its hot-key thread: started for real, told of new settings by
// generation, and its reports turned into boxes (or dropped when stale).
#include "app/hotkey_threads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "config/config_file.hpp"
#include "store/store_open.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

// A default Config whose popup-menu binding alone is replaced.
config::Config with_binding(config::Hotkey binding) {
    config::Config settings;
    settings.hotkey.popup_menu = std::move(binding);
    return settings;
}

// The expected texts below show that "meta" is refused as a modifier, so this binding always
// fails; the other is expected to register without a problem.
const config::Hotkey kUnknownWord{true, {"ctrl", "meta"}, "c"};
const config::Hotkey kFreeCombination{true, {"ctrl", "alt", "shift"}, "7"};

class HotkeyThreadsTest : public ::testing::Test {
protected:
    // The shared config must exist before the store opens, because open_store takes it.
    // show_viewer is replaced so that a viewer request only leaves a marker in `shown`. background
    // is emplaced here because start_thread and the tests store the hot-key thread in it.
    void start(config::Config settings) {
        config = config::make_shared_config(std::move(settings));
        auto opened = store::open_store(dir.path(), config);
        ASSERT_TRUE(opened);
        app = app::make_app(config, config::config_file_path(dir.path()), *opened);
        app->show_viewer = [this](HWND) { shown.push_back("<viewer shown>"); };
        app->background.emplace();
    }

    // Needs start first, since it writes into app->background.
    void start_thread() {
        app->background->hotkey = app::start_hotkey_thread(*app, std::make_shared<clipboard::ClipboardWindow>(), nullptr);
        ASSERT_TRUE(app->background->hotkey);
    }

    // Takes the hot-key thread's events until one has come.
    void take_until(size_t queued) {
        // pump_until keeps messages flowing so that the hot-key thread's posts arrive, and each
        // pass drains whatever events came in.
        EXPECT_TRUE(test::pump_until([&] {
            app::take_hotkey_events(*app, nullptr);
            return app->display_queue.size() >= queued;
        }));
    }

    // The notices waiting in display_queue, turned into their text as a box would show them.
    std::vector<std::string> queued_texts() {
        std::vector<std::string> texts;
        for (const auto& notice : app->display_queue) texts.push_back(app::notice_text(notice));
        return texts;
    }

    test::TempDir dir;
    std::shared_ptr<config::SharedConfig> config;
    std::shared_ptr<app::App> app;
    std::vector<std::string> shown;
};

TEST_F(HotkeyThreadsTest, StartAndLiveAppliesReportWhatDidNotRegister) {
    start(with_binding(kUnknownWord));
    start_thread();
    EXPECT_EQ(app::failed_hotkeys_text(*app->background->hotkey),
              "一部のホットキーを使えません。ほかの機能はそのまま使えます。\n\n"
              "ホットキー Ctrl+Meta+C を登録できません（修飾キー「meta」は alt・ctrl・shift・win のどれでもありません）");

    // A stale generation is dropped; the current one is shown with the promise
    // to try again, and one without problems shows nothing.
    ASSERT_TRUE(app::post_hotkey_apply(app->background->hotkey->window, 7));
    // switch_hotkeys sends the current settings under a new generation; the second call below
    // reaches 2, so this one is 1. The report for the posted 7 therefore does not match and is
    // dropped, leaving one notice.
    EXPECT_EQ(app::switch_hotkeys(*app), std::nullopt);
    take_until(1);
    EXPECT_EQ(queued_texts(), std::vector<std::string>{
                                  "設定の一部を反映できませんでした: ホットキー Ctrl+Meta+C を登録できません（修飾キー「meta」は"
                                  " alt・ctrl・shift・win のどれでもありません）\n設定は保存しました。次の起動でもう一度試します。"});
    app->display_queue.clear();

    // Generation 2 registers cleanly and queues nothing. Generation 3 fails again, so exactly one
    // notice is queued after both calls.
    config->update([](config::Config& c) { c.hotkey.popup_menu = kFreeCombination; });
    ASSERT_EQ(app::switch_hotkeys(*app), std::nullopt);
    EXPECT_EQ(app->hotkey_apply_generation, 2u);
    config->update([](config::Config& c) { c.hotkey.popup_menu = kUnknownWord; });
    ASSERT_EQ(app::switch_hotkeys(*app), std::nullopt);
    take_until(1);  // the clean apply in between queued nothing
    EXPECT_EQ(app->display_queue.size(), 1u);

    // Once the thread has been stopped, its handle is left empty.
    app::stop_hotkey_thread(*app->background->hotkey);
    EXPECT_FALSE(app->background->hotkey->thread);
}

// No real thread here: a hand-made channel stands in for one. Generation 3 is current, so reports
// tagged 3 count and the report tagged 2 is stale.
TEST_F(HotkeyThreadsTest, EventsBecomeBoxesOrTheViewerUntilShutDownBegins) {
    start(config::Config{});
    auto [events, receiver] = app::make_channel<hotkey::HotkeyThreadEvent>();
    app->hotkey_events = std::move(receiver);
    app->hotkey_apply_generation = 3;
    // Expected outcome, in order: ShowViewer calls show_viewer; the first report's lines are
    // joined with the promise to retry; the stale report is dropped; the empty report adds
    // nothing; HotkeyLost becomes a notice without the promise.
    events.send(hotkey::ShowViewer{});
    events.send(hotkey::HotkeyApplyReport{{"a", "b"}, 3});
    events.send(hotkey::HotkeyApplyReport{{"old"}, 2});
    events.send(hotkey::HotkeyApplyReport{{}, 3});
    events.send(hotkey::HotkeyLost{"lost"});
    app::take_hotkey_events(*app, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"<viewer shown>"});
    EXPECT_EQ(queued_texts(), (std::vector<std::string>{
                                  "設定の一部を反映できませんでした: a\nb\n設定は保存しました。次の起動でもう一度試します。",
                                  "設定の一部を反映できませんでした: lost"}));

    app->display_queue.clear();
    // With closing set, events no longer open the viewer or queue boxes. Each line of a report
    // goes to stderr instead.
    app->closing = true;
    events.send(hotkey::ShowViewer{});
    events.send(hotkey::HotkeyApplyReport{{"a", "b"}, 3});
    ::testing::internal::CaptureStderr();
    app::take_hotkey_events(*app, nullptr);
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("設定の一部を反映できませんでした: a"), std::string::npos) << err;
    EXPECT_NE(err.find("設定の一部を反映できませんでした: b"), std::string::npos) << err;
    // Still just the marker from before closing.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(app->display_queue.empty());

    // Without a hot-key thread there is nothing to switch.
    EXPECT_EQ(app::switch_hotkeys(*app),
              "ホットキーの設定を反映できません（ホットキーの機能を起動できていません。次の起動でもう一度試します）");
}

}  // namespace

/*
 * Starts, restarts and stops the tray thread for the App and acts on the commands it sends back.
 * Start-up opens the command channel, whose receiving end goes into App::tray_commands, and
 * start_tray_at_startup saves a TrayRestart so that start_tray_thread can later launch another
 * tray on the same channel and viewer. Both starts go through launch_tray, which starts the thread
 * and waits for its start reply. The running tray's handle lives in app.background->tray;
 * switch_tray_off takes it out before stopping the thread, and show_watching_in_tray posts the
 * watcher's flag to the tray's window.
 */
#include "app/tray_threads.hpp"

#include <atomic>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "app/clipboard_watcher.hpp"
#include "app/settings_handoff.hpp"
#include "clipboard/watch_control.hpp"
#include "runtime/message_box.hpp"
#include "runtime/messages.hpp"
#include "runtime/panic.hpp"
#include "runtime/wake.hpp"
#include "runtime/window_thread.hpp"
#include "tray/tray_thread.hpp"
#include "utf/stderr_line.hpp"

namespace app {

namespace {

// Null when there is no watcher or no watch control; the icon then starts as not watching and
// show_watching_in_tray posts 0.
std::shared_ptr<std::atomic<bool>> watching_flag(const App& app) {
    if (!app.background || !app.background->watcher.watch_control) return nullptr;
    return app.background->watcher.watch_control->watching;
}

// thread_started false means the system refused the thread; true with an error in handle means the
// thread ran but its start reply failed. The default of true is what a return that sets only the
// handle leaves.
struct Launched {
    std::expected<TrayThreadHandle, win::SystemError> handle;
    bool thread_started = true;
};

// Starts a tray thread and waits for its window. `recreated` picks the body
// for a tray started while running.
Launched launch_tray(const TrayRestart& restart, std::shared_ptr<std::atomic<bool>> watching, bool recreated) {
    auto [reply_tx, reply_rx] = make_channel<tray::TrayStartReply>();
    // Shared between the tray thread and the returned handle.
    auto icon_shown = std::make_shared<std::atomic<bool>>(false);
    // The icon's first state is read once here; later changes reach it through
    // show_watching_in_tray.
    const bool initial = watching && watching->load();
    tray::TrayStart start{restart.commands, wake_callback(restart.viewer), std::move(watching), icon_shown, initial,
                          std::move(reply_tx), restart.shell};
    // `recreated` is captured by value, so the new thread itself picks which tray body to run.
    auto thread = start_thread("", [start = std::move(start), recreated]() mutable {
        if (recreated) tray::run_recreated_tray_thread(std::move(start));
        else tray::run_tray_thread(std::move(start));
    });
    if (!thread) return {std::unexpected(thread.error()), false};

    // Waits on the reply channel with the thread passed as well, and returns the tray's reply or
    // its error.
    const auto reply = wait_start_reply(reply_rx, *thread);
    if (!reply) return {std::unexpected(reply.error())};
    return {TrayThreadHandle{std::move(icon_shown), *reply, std::move(*thread)}};
}

// Flips the watcher's state. Only when set_watching succeeds is the new state written into the
// settings and saved: with watching true, set_watching(false) succeeds, clipboard_watch becomes
// false and save_config runs.
void toggle_watching(App& app) {
    if (!app.background || !app.background->watcher.watch_control) return;
    clipboard::WatchControl& control = *app.background->watcher.watch_control;
    const bool was = control.watching->load();
    if (auto set = clipboard::set_watching(control, !was); !set) {
        utf::write_stderr_line(fmt::format("クリップボードの監視を{}できません: {}", was ? "停止" : "開始",
                                           set.error().hresult_text()));
    } else {
        app.config->update([&](config::Config& c) { c.general.clipboard_watch = !was; });
        save_config(app);
    }
    // Also after a failure, so that the icon shows the real state.
    show_watching_in_tray(app);
}

// With no hot-key window the menu cannot be posted, so the viewer is shown in its place.
void open_popup_menu(App& app, HWND viewer) {
    if (!app.background || !app.background->hotkey) {
        if (auto show = app.show_viewer) show(viewer);
        return;
    }
    ::PostMessageW(app.background->hotkey->window, WM_HOTKEY_WND_SHOW_MENU, 0, 0);
}

}  // namespace

Sender<TrayCommand> open_tray_channel(App& app) {
    auto [tx, rx] = make_channel<TrayCommand>();
    app.tray_commands = std::move(rx);
    return std::move(tx);
}

void start_tray_at_startup(App& app, const TrayRestart& restart) {
    app.tray_restart = restart;
    // With show_trayicon off only the restart data is kept; register_taskbar_created comes before
    // every launch.
    if (!app.config->read([](const config::Config& c) { return c.general.show_trayicon; })) return;
    tray::register_taskbar_created();
    auto launched = launch_tray(restart, watching_flag(app), false);
    // A thread that could not start is a panic, while a tray whose start reply failed is only
    // shown in a box and the program goes on without a tray.
    if (!launched.thread_started)
        panic(fmt::format("トレイのスレッドを起動できない（{}）", launched.handle.error().code()));
    if (!launched.handle) {
        show_error_box(fmt::format("トレイアイコンを作れないため、トレイなしで続けます。\n\n{}",
                                   launched.handle.error().hresult_text()));
        return;
    }
    // Kept only when app.background exists; otherwise the handle is dropped here.
    if (app.background) app.background->tray = std::move(*launched.handle);
}

std::expected<TrayThreadHandle, std::string> start_tray_thread(App& app) {
    // Without a saved TrayRestart, start-up never reached the tray; that check comes before the
    // check for the watcher.
    if (!app.tray_restart) return std::unexpected("トレイを作る準備ができていません");
    if (!app.background) return std::unexpected("クリップボードの監視がありません");
    tray::register_taskbar_created();
    auto launched = launch_tray(*app.tray_restart, watching_flag(app), true);
    if (!launched.handle) return std::unexpected(launched.handle.error().hresult_text());
    return std::move(*launched.handle);
}

void switch_tray_on(App& app, bool show_trayicon, std::vector<std::string>& warnings) {
    // Does nothing when the setting is off, there is no background, or a tray already runs, so a
    // repeated call never starts a second tray.
    if (!show_trayicon || !app.background || app.background->tray) return;
    auto started = start_tray_thread(app);
    if (!started) {
        warnings.push_back(fmt::format("トレイアイコンを作れません: {}", started.error()));
        return;
    }
    // The start ran no messages of this thread, so the App's parts are as they were.
    if (app.background) app.background->tray = std::move(*started);
}

void switch_tray_off(App& app, bool show_trayicon) {
    if (show_trayicon || !app.background || !app.background->tray) return;
    // The handle leaves app.background before the stop, so the App no longer refers to it while
    // stop_tray_thread runs.
    auto handle = std::exchange(app.background->tray, std::nullopt);
    stop_tray_thread(*handle);
}

void show_watching_in_tray(const App& app) {
    if (!app.background || !app.background->tray) return;
    const auto watching = watching_flag(app);
    ::PostMessageW(app.background->tray->window, WM_TRAY_SET_WATCHING, watching && watching->load() ? 1 : 0, 0);
}

void handle_tray_commands(App& app, HWND viewer) {
    // The waiting commands are taken as one batch and handled in the order they came.
    for (const TrayCommand command : app.tray_commands.take_all()) {
        // Checked before each command, so once closing is set the rest of the batch is dropped.
        if (app.closing) return;
        switch (command) {
        case TrayCommand::OpenMenu:
            open_popup_menu(app, viewer);
            break;
        case TrayCommand::ShowViewer:
            if (auto show = app.show_viewer) show(viewer);
            break;
        case TrayCommand::ToggleWatching:
            toggle_watching(app);
            break;
        case TrayCommand::Quit:
            quit_on_command(app, viewer);
            break;
        }
    }
}

}  // namespace app

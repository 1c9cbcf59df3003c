/*
 * Starts the hot-key window thread, hands it new settings generations and takes in what it sends
 * back. start_hotkey_thread makes two channels: the event channel's receiver goes to
 * App::hotkey_events for the rest of the run, while the start reply is awaited once before the
 * handle is returned. switch_hotkeys raises App::hotkey_apply_generation before posting it, and
 * take_hotkey_events drops any apply report that does not carry the current generation, so only
 * the latest switch is reported. Every problem found while running goes to the settings warnings
 * queue.
 */
#include "app/hotkey_threads.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/app.hpp"
#include "app/settings_handoff.hpp"
#include "hotkey/hotkey_window.hpp"
#include "runtime/message_box.hpp"
#include "runtime/messages.hpp"
#include "runtime/panic.hpp"
#include "runtime/wake.hpp"
#include "runtime/window_thread.hpp"

namespace app {

namespace {

// One text per line; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts) { return fmt::format("{}", fmt::join(texts, "\n")); }

// A problem of the hot keys while running; these come in while a wake is
// being served, so the notice needs no wake of its own.
void report(App& app, std::string detail) { queue_settings_warnings(app, {std::move(detail)}); }

// A report for an earlier generation is dropped, because a later switch has already posted a newer
// one whose report is still to come. While closing, each text is queued on its own, without the
// closing sentence about the saved settings.
void on_apply_report(App& app, const hotkey::HotkeyApplyReport& report_) {
    if (report_.generation != app.hotkey_apply_generation || report_.texts.empty()) return;  // stale or clean
    if (app.closing) {
        for (const auto& text : report_.texts) report(app, text);
        return;
    }
    report(app, fmt::format("{}\n{}", joined(report_.texts), "設定は保存しました。次の起動でもう一度試します。"));
}

}  // namespace

std::optional<HotkeyThreadHandle> start_hotkey_thread(App& app, std::shared_ptr<clipboard::ClipboardWindow> clipboard,
                                                      HWND viewer) {
    auto [events, events_receiver] = make_channel<hotkey::HotkeyThreadEvent>();
    auto [reply, replies] = make_channel<hotkey::HotkeyStartReply>();
    app.hotkey_events = std::move(events_receiver);
    // The start data is shared with the thread's lambda, which moves its contents out; the reset
    // below drops this thread's reference to it.
    auto start = std::make_shared<hotkey::HotkeyStart>(hotkey::HotkeyStart{
        std::move(events), std::move(reply), app.config, app.store, std::move(clipboard), wake_callback(viewer)});
    start->notices = app.notice_sink;
    // Each start replaces App::choice_ledger with a new ledger, which the thread receives as its
    // `choices`.
    app.choice_ledger = std::make_shared<WorkLedger>();
    start->choices = app.choice_ledger;
    auto thread = start_thread("", [start] { hotkey::run_hotkey_thread(std::move(*start)); });
    // A thread that cannot be created at all ends the program, unlike a window that cannot be
    // made, which the reply below reports.
    if (!thread) panic(fmt::format("ホットキーのスレッドを起動できない（{}）", thread.error().code()));
    start.reset();

    // Blocks until the thread answers; on an error the user is told and the program goes on
    // without hot keys.
    auto answer = wait_start_reply(replies, *thread);
    if (!answer) {
        show_error_box(
            fmt::format("ホットキーを使えないため、ホットキーなしで続けます。\n\n{}", answer.error().hresult_text()));
        return std::nullopt;
    }
    return HotkeyThreadHandle{std::move(answer->failed_hotkeys), answer->window, std::move(*thread)};
}

std::optional<std::string> failed_hotkeys_text(const HotkeyThreadHandle& handle) {
    if (handle.failed_hotkeys.empty()) return std::nullopt;
    return fmt::format("一部のホットキーを使えません。ほかの機能はそのまま使えます。\n\n{}", joined(handle.failed_hotkeys));
}

void start_hotkeys_at_startup(App& app, HWND viewer) {
    if (!app.background) return;
    app.background->hotkey = start_hotkey_thread(app, app.background->watcher.clipboard_window, viewer);
    // Without a handle the error box has already been shown by start_hotkey_thread.
    if (!app.background->hotkey) return;
    if (auto failed = failed_hotkeys_text(*app.background->hotkey)) show_error_box(*failed);
}

std::expected<void, win::SystemError> post_hotkey_apply(HWND hotkey_window, uint64_t generation) {
    if (!::PostMessageW(hotkey_window, WM_HOTKEY_WND_APPLY_SETTINGS, static_cast<WPARAM>(generation), 0))
        return std::unexpected(win::SystemError::last());
    return {};
}

std::optional<std::string> switch_hotkeys(App& app) {
    if (!app.background || !app.background->hotkey)
        return "ホットキーの設定を反映できません（ホットキーの機能を起動できていません。次の起動でもう一度試します）";
    // The generation is raised before the post, so even a failed post leaves any earlier report
    // still on its way stale.
    ++app.hotkey_apply_generation;
    if (auto posted = post_hotkey_apply(app.background->hotkey->window, app.hotkey_apply_generation); !posted)
        return fmt::format("ホットキーの設定を反映できません: {}", posted.error().hresult_text());
    return std::nullopt;
}

// Events are handled in the order sent. A request for the viewer is ignored once closing is set,
// and the viewer is shown only if show_viewer is set.
void take_hotkey_events(App& app, HWND viewer) {
    for (auto& event : app.hotkey_events.take_all()) {
        if (std::holds_alternative<hotkey::ShowViewer>(event)) {
            if (app.closing) continue;
            auto show = app.show_viewer;
            if (show) show(viewer);
        } else if (const auto* applied = std::get_if<hotkey::HotkeyApplyReport>(&event)) {
            on_apply_report(app, *applied);
        } else if (auto* lost = std::get_if<hotkey::HotkeyLost>(&event)) {
            report(app, std::move(lost->text));
        }
    }
}

}  // namespace app

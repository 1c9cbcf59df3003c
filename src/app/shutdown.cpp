// Closing the viewer, the end of the Windows session, and shutting down.
#include <algorithm>
#include <chrono>
#include <functional>
#include <source_location>

#include <fmt/format.h>

#include "app/app.hpp"
#include "app/send_op.hpp"
#include "app/settings_handoff.hpp"
#include "app/viewer_placement.hpp"
#include "app/single_instance.hpp"
#include "app/viewer_workers.hpp"
#include "runtime/message_box.hpp"
#include "runtime/panic_log.hpp"
#include "runtime/window_thread.hpp"
#include "store/store_open.hpp"
#include "utf/stderr_line.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_window.hpp"

namespace app {

void begin_shutdown(App& app, HWND viewer, bool dismiss) {
    app.closing = true;
    mark_instance_ending(viewer);
    if (auto* state = viewer::find_viewer_state(viewer)) state->ending = true;
    begin_settings_shutdown(app);
    if (dismiss) {
        viewer::dismiss_modal_ui(viewer);
        if (viewer::modal_ui_open(viewer)) viewer::start_dismiss_timer(viewer);
        save_viewer_placement(app, viewer);
    }
    auto shown = std::exchange(app.display_queue, {});
    std::vector<Notice> queued;
    if (app.notice_sink) queued = close_notice_queue(*app.notice_sink->queue);
    for (const auto& notice : shown) utf::write_stderr_line(notice_text(notice));
    for (const auto& notice : queued) utf::write_stderr_line(notice_text(notice));
}

void App::close_requested(HWND viewer) {
    if (has_tray_icon(*this)) {
        viewer::dismiss_modal_ui(viewer);
        ::ShowWindow(viewer, SW_HIDE);
        return;
    }
    begin_shutdown(*this, viewer, true);
    ::PostQuitMessage(0);
}

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds left_until(Clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
}

// What the end owes before the store closes, in this order so that both
// run side by side: the capture told to take what waits at once, the
// requests already queued carried out, then the capture waited for. A
// request or copy still unfinished at the limits is named.
void finish_queued_work(App& app, std::chrono::milliseconds actions_limit,
                        std::function<std::chrono::milliseconds()> capture_limit,
                        std::source_location where = std::source_location::current()) {
    if (app.background) ask_capture_to_finish(app.background->watcher);
    drain_actions_worker(app, actions_limit, where);
    if (app.background && !wait_for_capture(app.background->watcher, capture_limit())) {
        write_panic_log(PanicInfo{where.file_name(), where.line(), where.column(),
                                  "クリップボードの取り込みが終了までに終わらなかったため、そのコピーは履歴に入っていません"});
    }
}

}  // namespace

void App::session_ending(HWND viewer) {
    begin_shutdown(*this, viewer, true);
    // Windows ends the process soon after this returns. The queued requests
    // and a waiting copy get what the limit allows; the save comes after
    // them whatever they took, so it is never the part that is cut short.
    const auto deadline = Clock::now() + store::kSessionEndWait;
    finish_queued_work(*this, left_until(deadline), [deadline] { return left_until(deadline); });
    auto closed = store::close_within(*store, left_until(deadline), true);
    // Only a close that saved lets the final shut-down skip its own.
    const bool saved = closed || closed.error().kind == store::StoreOpError::Kind::IndexDeletesPending;
    if (saved) store_closed = true;
    if (!closed)
        utf::write_stderr_line(
            fmt::format("セッション終了時の終了処理が完了しませんでした: {}", store::display(closed.error())));
}

void finish_shutdown(App& app, HWND viewer) {
    begin_shutdown(app, viewer, false);
    // What follows waits for other threads, and a window left on the screen
    // would stop painting meanwhile.
    if (viewer && ::IsWindowVisible(viewer)) ::ShowWindow(viewer, SW_HIDE);
    // A copy being read or waiting in its quiet period, and the requests
    // already queued, are carried out before the store closes; a capture
    // finding the store closed would be dropped without a word.
    finish_queued_work(app, kActionsDrainLimit, [] { return kCaptureFinishLimit; });
    if (!app.store_closed) {
        auto closed = store::close(*app.store, true);
        if (!closed) show_error_box(fmt::format("終了時に履歴を保存できませんでした。\n\n{}", store::display(closed.error())));
    }
    destroy_settings(app);
    if (auto* state = viewer::find_viewer_state(viewer)) {
        state->closing = true;
        viewer::kill_viewer_timers(viewer);
    }
    if (auto threads = std::exchange(app.background, std::nullopt)) {
        if (threads->hotkey) stop_hotkey_thread(*threads->hotkey);
        if (threads->tray) stop_tray_thread(*threads->tray);
        stop_clipboard_watcher(threads->watcher);
    }
    stop_search_worker(app);
    clear_instance_ending(viewer);
    viewer::destroy_viewer(viewer);
    join_image_loader(app);
}

}  // namespace app

// Closing the viewer, the end of the Windows session, and shutting down.
#include <utility>

#include "app/app.hpp"
#include "app/end_sequence.hpp"
#include "app/settings_handoff.hpp"
#include "app/viewer_placement.hpp"
#include "app/single_instance.hpp"
#include "app/viewer_workers.hpp"
#include "runtime/window_fault.hpp"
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
    quit_on_command(*this, viewer);
}

void quit_on_command(App& app, HWND viewer) {
    // What comes before the loop ends (dismissing dialogs, writing the
    // viewer's placement, a slow message) takes from the limits.
    if (!app.ending.began) app.ending.began = EndClock::now();
    begin_shutdown(app, viewer, true);
    ::PostQuitMessage(0);
}

void App::session_ending(HWND viewer) {
    // The limit counts from the message: Windows's own wait began with it.
    const auto began = EndClock::now();
    begin_shutdown(*this, viewer, true);
    // Windows ends the process once this returns: the sequence is run to its
    // end here, within the session end's limit. The message loop goes on.
    run_end(*this, EndKind::SessionEnd, kSessionEndLimits, began);
}

void finish_shutdown(App& app, HWND viewer) {
    // From the command, when the user quit; else (the loop ended otherwise) now.
    const auto began = app.ending.began.value_or(EndClock::now());
    // A fault here ends the program as one in a window does: the fault's end
    // takes the sequence over where it stands and saves if this did not.
    (void)run_window_guarded([&] {
        begin_shutdown(app, viewer, false);
        // What follows waits for other threads, and a window left on the
        // screen would stop painting meanwhile.
        if (viewer && ::IsWindowVisible(viewer)) ::ShowWindow(viewer, SW_HIDE);
        run_end(app, EndKind::Quit, kQuitLimits, began);
        destroy_settings(app);
        if (auto* state = viewer::find_viewer_state(viewer)) {
            state->closing = true;
            viewer::kill_viewer_timers(viewer);
        }
        const auto tail = tail_deadline(app);
        if (auto threads = std::exchange(app.background, std::nullopt)) {
            // Named already as not kept, and perhaps never to end.
            if (app.ending.capture_stuck && threads->watcher.capture_thread) threads->watcher.capture_thread->detach();
            if (threads->hotkey) stop_hotkey_thread(*threads->hotkey, tail);
            if (threads->tray) stop_tray_thread(*threads->tray, tail);
            stop_clipboard_watcher(threads->watcher, tail);
        }
        stop_search_worker(app);
        clear_instance_ending(viewer);
        viewer::destroy_viewer(viewer);
        join_image_loader(app);
    });
}

}  // namespace app

/*
 * Runs the program's start-up on the user-interface thread in a fixed order: the single-instance
 * claim, the settings file, the history store, the App, the viewer window, then the workers, the
 * clipboard threads, the tray and the hot keys, and at last the choice to show the viewer or stay
 * hidden. Every failing step before the message loop shows an error box and returns 1. The viewer
 * must exist before the threads start, since their wake-ups and notices are posted to it. When the
 * message loop ends, finish_shutdown runs the ordered end and the fault hook is cleared.
 */
#include "app/startup.hpp"

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "app/app.hpp"
#include "app/clipboard_threads.hpp"
#include "app/end_sequence.hpp"
#include "app/hotkey_threads.hpp"
#include "app/message_loop.hpp"
#include "app/send_op.hpp"
#include "app/single_instance.hpp"
#include "app/tray_threads.hpp"
#include "app/viewer_workers.hpp"
#include "config/config_file.hpp"
#include "folder_security/folder_check_thread.hpp"
#include "folder_security/warning_task_dialog.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/message_box.hpp"
#include "runtime/messages.hpp"
#include "runtime/panic_log.hpp"
#include "runtime/wake.hpp"
#include "runtime/window_fault.hpp"
#include "store/store_open.hpp"
#include "viewer/result_dialogs.hpp"
#include "viewer/task_dialog.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_window.hpp"

namespace app {

namespace {

// On a read or parse failure the box built by startup_failure_message is shown and null comes
// back, which run_program turns into exit code 1; otherwise the parsed settings are wrapped in the
// shared object that is later read through `read` and changed through `update`.
std::shared_ptr<config::SharedConfig> read_settings(const std::filesystem::path& path) {
    auto read = config::read_config_file(path);
    if (!read) {
        show_error_box(config::startup_failure_message(path, read.error()));
        return nullptr;
    }
    return config::make_shared_config(std::move(*read));
}

// Makes sure the data folder exists, then opens the store there with the shared settings; a failed
// open shows its reason in the box and returns null.
std::shared_ptr<store::Store> open_history(const std::filesystem::path& data_dir,
                                           std::shared_ptr<config::SharedConfig> config) {
    std::error_code ignored;
    std::filesystem::create_directories(data_dir, ignored);  // open_store reports what is still missing
    auto opened = store::open_store(data_dir, std::move(config));
    if (!opened) {
        show_error_box(fmt::format("履歴・ピン留めのデータを開けないため、終了します。\n\n{}",
                                   store::display(opened.error())));
        return nullptr;
    }
    return *opened;
}

// Gives code that only holds the App a way to show boxes and dialogs over the viewer. Each
// callback takes the viewer as an argument when called; only the folder warning's task-dialog
// lambda captures the viewer it was handed.
void wire_callbacks(App& app) {
    app.show_message = [](HWND viewer, const std::string& text) { show_message_box(viewer, text); };
    app.show_data_check_result = [](HWND viewer, const store::DataCheckReport& report) {
        return viewer::show_data_check_result(viewer, report);
    };
    app.show_data_delete_result = [](HWND viewer, const store::RepairReport& report) {
        viewer::show_data_delete_result(viewer, report);
    };
    app.show_folder_warning = [](HWND viewer, const folder_security::FolderCheckReport& report) {
        return folder_security::show_folder_warning(
            viewer, viewer::modal_ui_open(viewer), report,
            [viewer](TASKDIALOGCONFIG& config) { return viewer::show_task_dialog(viewer, config); });
    };
    app.show_viewer = [](HWND viewer) { viewer::show_viewer(viewer); };
}

// The threads in their start-up order. Those of the tray and the hot key are
// started here as they come. False when the start must end.
bool start_threads(App& app, HWND viewer) {
    // The image loader and the search worker start first; a failure there panics instead of
    // returning false.
    start_viewer_workers(app, viewer);
    // This one sink, which wakes the viewer, is shared by the App, the clipboard threads, the
    // actions worker and the folder check.
    NoticeSink sink = make_notice_sink(wake_callback(viewer));
    set_notice_sink(app, sink);
    auto watcher = start_clipboard_threads(app.config, app.store, sink, wake_callback(viewer));
    if (!watcher) {
        show_error_box(watcher_start_failure_text(watcher.error()));
        return false;
    }
    // Needs the watcher's clipboard window, so it can only start after the clipboard threads have.
    start_actions_worker(app, watcher->clipboard_window, sink);
    if (app.config->read([](const config::Config& c) { return c.general.check_folder_permissions; }))
        folder_security::start_folder_check(sink);
    sync_clipboard_at_startup(*app.config, *watcher, app.store);
    // From here on app.background holds the watcher; start_tray_at_startup stores the tray only
    // when background is set, so the tray must start after this function.
    app.background.emplace(std::move(*watcher));
    return true;
}

void show_or_stay_hidden(App& app, HWND viewer) {
    app.starting = false;
    const bool start_hidden = app.config->read([](const config::Config& c) { return c.general.start_hidden; });
    // A hidden start is kept only when has_tray_icon holds; without it the viewer is shown
    // whatever start_hidden says.
    if (start_hidden && has_tray_icon(app)) {
        // Notices that arrived meanwhile may ask for the viewer.
        if (!app.display_queue.empty()) ::PostMessageW(viewer, WM_APP_WAKE, 0, 0);
        return;
    }
    viewer::show_viewer(viewer);
}

}  // namespace

int run_program() {
    install_panic_hook();
    // False covers both single-instance outcomes that end the process, and both give exit code 0.
    if (!claim_single_instance()) return 0;

    // The settings file and the history data both live in the folder that exe_folder gives.
    const auto data_dir = exe_folder();
    const auto config_path = config::config_file_path(data_dir);
    auto config = read_settings(config_path);
    if (!config) return 1;
    auto store = open_history(data_dir, config);
    if (!store) return 1;

    auto app = make_app(config, config_path, store);
    // A fault in a window procedure of this thread ends the program through
    // the same sequence as every end.
    set_user_interface_thread(end_after_fault(app, nullptr));
    // Not shown until start-up decides: notices wait until then.
    app->starting = true;
    app->hidden = true;
    // Kept to the end even without a tray, so the channel never closes.
    const auto tray_commands = open_tray_channel(*app);
    wire_callbacks(*app);
    const auto settings = config->read([](const config::Config& c) { return viewer::viewer_settings(c); });
    auto created = viewer::create_viewer(app, settings);
    if (!created) {
        show_error_box(fmt::format("ビューアのウィンドウを作れないため、終了します。\n\n{}", created.error().hresult_text()));
        return 1;
    }
    const HWND viewer = *created;
    // Now that the viewer exists, the fault handler is replaced by one given the viewer; until
    // here it was given nullptr.
    set_user_interface_thread(end_after_fault(app, viewer));
    if (!start_threads(*app, viewer)) return 1;
    // The restart data is kept even when show_trayicon is off, so a later settings change can
    // still start a tray.
    start_tray_at_startup(*app, TrayRestart{tray_commands, viewer, nullptr});
    start_hotkeys_at_startup(*app, viewer);
    show_or_stay_hidden(*app, viewer);

    // Blocks until the loop ends; only then do finish_shutdown and the removal of the fault hook
    // run.
    run_message_loop(viewer);
    finish_shutdown(*app, viewer);
    clear_user_interface_thread();
    return 0;
}

}  // namespace app

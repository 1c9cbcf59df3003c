/*
 * Keeps the settings dialog's window in App::settings_window and routes the dialog's outcomes back
 * into the App. open_settings builds a SettingsHost whose apply and close callbacks reach the App
 * only through self_ref, so self_ref must be set before the dialog can open. Shut-down calls
 * begin_settings_shutdown first and destroy_settings later. Warnings from switching settings
 * become one ApplySettings notice in the display queue, or lines on standard error once closing.
 */
#include "app/settings_handoff.hpp"

#include <memory>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/apply_settings.hpp"
#include "config/config_file.hpp"
#include "runtime/messages.hpp"
#include "runtime/wake.hpp"
#include "settings/dialog_state.hpp"
#include "settings/settings_dialog.hpp"
#include "utf/stderr_line.hpp"

namespace app {

namespace {

// The callbacks hold the App weakly: the dialog may outlive it during the
// program's end.
settings::SettingsHost make_settings_host(const std::weak_ptr<App>& app, HWND viewer) {
    return settings::SettingsHost{
        [app, viewer](const config::Config& initial, const config::Config& edited) {
            return apply_settings(app, viewer, initial, edited);
        },
        [app] {
            // The close callback does nothing once the App is gone; apply_settings receives the
            // weak pointer itself.
            if (auto live = app.lock()) close_settings(*live);
        },
    };
}

}  // namespace

void open_settings(App& app, HWND viewer) {
    if (app.closing) return;
    if (HWND open = app.settings_window.get(); open && ::IsWindow(open)) {
        // A window that is already shutting down is left hidden rather than shown again.
        if (!settings::is_settings_shutting_down(open)) {
            ::ShowWindow(open, SW_SHOW);
            ::SetForegroundWindow(open);
        }
        return;
    }
    // Without self_ref the callbacks could never reach the App, so no dialog is made.
    if (app.self_ref.expired()) {
        utf::write_stderr_line("設定画面を開けません（App が結び付いていません）");
        return;
    }
    // The dialog edits this snapshot, and apply_settings later gets both the snapshot and the
    // edited copy.
    const config::Config live = app.config->snapshot();
    auto made = settings::open_settings_dialog(viewer, live, make_settings_host(app.self_ref, viewer));
    if (!made) {
        report_settings_warnings(app, viewer, {fmt::format("設定画面を開けません: {}", made.error().hresult_text())});
        return;
    }
    app.settings_window.reset(*made);
}

void App::open_settings(HWND viewer) { app::open_settings(*this, viewer); }

void close_settings(App& app) {
    // The window is moved out first, so settings_window is already empty while the window is being
    // destroyed.
    win::OwnedWindow dialog = std::move(app.settings_window);
    dialog.reset();
}

void hide_settings_with_viewer(App& app) {
    if (HWND dialog = app.settings_window.get()) ::ShowWindow(dialog, SW_HIDE);
}

void show_settings_with_viewer(App& app) {
    HWND dialog = app.settings_window.get();
    if (dialog && settings::state_of(dialog) && !settings::is_settings_shutting_down(dialog))
        ::ShowWindow(dialog, SW_SHOW);
}

void begin_settings_shutdown(App& app) {
    if (HWND dialog = app.settings_window.get()) settings::begin_settings_shutdown(dialog);
}

void destroy_settings(App& app) { close_settings(app); }

void save_config(App& app) {
    auto written =
        app.config->read([&](const config::Config& c) { return config::write_config_file(c, app.config_path); });
    if (!written)
        utf::write_stderr_line(fmt::format("設定の保存に失敗: {}", config::config_error_to_string(written.error())));
}

void queue_settings_warnings(App& app, const std::vector<std::string>& texts) {
    if (texts.empty()) return;
    // The texts are joined with newlines into one notice; for example, two warnings make one box
    // of two lines.
    if (app.closing) log_lines(texts);
    else app.display_queue.push_back(ActionFailed{ActionKind::ApplySettings, fmt::format("{}", fmt::join(texts, "\n"))});
}

void report_settings_warnings(App& app, HWND viewer, const std::vector<std::string>& texts) {
    if (texts.empty()) return;
    queue_settings_warnings(app, texts);
    // No wake is posted while closing, because the texts went to standard error instead of the
    // queue.
    if (!app.closing) post_wake(viewer);
}

}  // namespace app

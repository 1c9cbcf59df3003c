/*
 * Runs the settings dialog's OK on the user-interface thread. It refuses when the App is gone or
 * busy, or when the edited settings fail their check. Otherwise it commits them, and only on
 * success puts them in place of the live ones. It then compares the old settings with the new to
 * choose what to switch. Each switch only adds to one list of warnings, so a partial switch never
 * undoes the saved settings. Between the later steps it stops, logging the warnings, as soon as
 * the program has begun to end.
 */
#include "app/apply_settings.hpp"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/hotkey_threads.hpp"
#include "app/send_op.hpp"
#include "app/tray_threads.hpp"
#include "app/settings_handoff.hpp"
#include "clipboard/watch_control.hpp"
#include "runtime/notice_queue.hpp"
#include "settings/config_changes.hpp"
#include "settings/settings_file.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"

namespace app {

namespace {

// Busy covers an apply already under way, a close, a showing, or a modal window open on the
// viewer; any one of them refuses a new apply.
bool busy(const App& app, HWND viewer) {
    return app.applying || app.closing || app.showing || viewer::modal_ui_open(viewer);
}

void switch_watching(App& app, const config::Config& next, std::vector<std::string>& warnings) {
    if (!app.background) return;
    if (app.background->watcher.watch_control) {
        clipboard::WatchControl& control = *app.background->watcher.watch_control;
        const bool wanted = next.general.clipboard_watch;
        // set_watching is called only when the live flag differs from the setting, so an unchanged
        // setting costs nothing; its failure becomes a warning and leaves the new setting saved
        // all the same.
        if (control.watching->load() != wanted) {
            if (auto set = clipboard::set_watching(control, wanted); !set)
                warnings.push_back(fmt::format("クリップボードの監視を{}できません: {}", wanted ? "開始" : "停止",
                                               set.error().hresult_text()));
        }
    }
    // Also without a watcher the tray shows the state as it stands.
    show_watching_in_tray(app);
}

// Once the program is ending nothing more is switched or shown.
bool ending(const App& app, const std::vector<std::string>& warnings) {
    // True once closing has begun or the end has saved; the warnings then go to the log instead of
    // a notice.
    if (!app.closing && !app.ending.saved) return false;
    log_lines(warnings);
    return true;
}

}  // namespace

settings::ApplyResult apply_settings(const std::weak_ptr<App>& weak, HWND viewer, const config::Config& initial,
                                     const config::Config& edited) {
    const std::shared_ptr<App> app = weak.lock();
    // A lost App is answered as busy, like a refused one.
    if (!app || busy(*app, viewer)) return std::unexpected(settings::ApplyError::busy());
    if (auto issues = settings::check_settings(edited); !issues.empty())
        return std::unexpected(settings::ApplyError::invalid(std::move(issues)));

    // The guard below clears the flag on every return, including the early failure of the commit
    // and each return for ending, so busy never stays set after an apply.
    app->applying = true;
    struct ClearApplying {
        bool& flag;
        ~ClearApplying() { flag = false; }
    } clear{app->applying};

    // The snapshot is taken before the commit, so that diff_config compares what was live with
    // what has just been written.
    const config::Config current = app->config->snapshot();
    auto next = settings::commit_settings(initial, edited, current, app->config_path);
    if (!next) return std::unexpected(std::move(next.error()));
    // Replaced only after commit_settings succeeded; a failed write leaves the live settings as
    // they were.
    app->config->replace(*next);

    const settings::ConfigChanges changes = settings::diff_config(current, *next);
    std::vector<std::string> warnings;
    switch_watching(*app, *next, warnings);
    // Hot keys are switched only when the background threads exist; without them there is no
    // hot-key thread to change.
    if (changes.hotkeys && app->background)
        if (auto problem = switch_hotkeys(*app)) warnings.push_back(std::move(*problem));
    if (changes.retention && !send_op(*app, ops::TrimHistory{}))
        warnings.push_back("保持件数の切り詰めを依頼できません（次の起動で切り詰めます）");
    // Looked at again after every later step, so that once the end has begun, no more is switched
    // or shown.
    if (ending(*app, warnings)) return {};
    // The tray is switched on before the viewer refresh and off only after it. At the end the
    // viewer is shown when there is neither a tray icon nor a visible viewer, so the program
    // always keeps a visible window or icon.
    switch_tray_on(*app, next->general.show_trayicon, warnings);
    if (ending(*app, warnings)) return {};
    if (changes.grouping) refresh_viewer_if_visible(*app, viewer);
    if (ending(*app, warnings)) return {};
    switch_tray_off(*app, next->general.show_trayicon);
    if (ending(*app, warnings)) return {};
    if (!has_tray_icon(*app) && !::IsWindowVisible(viewer)) viewer::show_viewer(viewer);
    // All warnings gathered above are handed over together, as one report.
    report_settings_warnings(*app, viewer, warnings);
    return {};
}

}  // namespace app

// What other threads leave for the user interface, taken after each wake.
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/app.hpp"
#include "app/hotkey_threads.hpp"
#include "app/send_op.hpp"
#include "app/tray_threads.hpp"
#include "folder_security/stop_checking.hpp"
#include "folder_security/warning_text.hpp"
#include "utf/stderr_line.hpp"
#include "viewer/list_control.hpp"
#include "viewer/list_selection.hpp"
#include "viewer/search_mark.hpp"
#include "viewer/search_rows.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

namespace {

void to_stderr(const Notice& notice) { utf::write_stderr_line(notice_text(notice)); }

// Notices from the queue into the display queue, or to standard error when
// closing or when the user asked not to be told of failed actions.
void take_queued_notices(App& app) {
    if (!app.notice_sink) return;
    auto taken = take_notices(*app.notice_sink->queue);
    if (taken.empty()) return;
    const bool notify = app.config->read([](const config::Config& c) { return c.general.notify_action_errors; });
    for (auto& notice : taken) {
        const auto* failed = std::get_if<ActionFailed>(&notice);
        // The capture worker ended watching: the icon shows it.
        if (failed && failed->kind == ActionKind::CaptureCrashed && !app.closing) show_watching_in_tray(app);
        if (app.closing || (failed && is_user_action(failed->kind) && !notify)) {
            to_stderr(notice);
            continue;
        }
        app.display_queue.push_back(std::move(notice));
    }
}

// The rows of an answer given before every text was read: its matches, and
// of the rows shown for a related search text and of the selected entry,
// those it has not looked at yet.
viewer::ListRows partial_rows(const App& app, HWND viewer, const PendingSearch& search,
                              const search::SearchResults& answer) {
    std::unordered_set<viewer::EntryId> shown;
    std::optional<viewer::EntryId> selected;
    if (auto* state = viewer::find_viewer_state(viewer)) {
        if (const auto row = viewer::selected_row_key(viewer, *state)) selected = row->id;
        if (app.listed_search && viewer::related_search_texts(*app.listed_search, search.query)) {
            const auto model = state->model.use();
            shown.reserve(model->rows.size());
            for (size_t i = 0; i < model->rows.size(); ++i) shown.insert(model->rows.id(i));
        }
    }
    return viewer::partial_result_rows(search.sources, answer.ids, answer.unread, shown, selected);
}

// The answer to the search in flight shows its rows; answers to older
// searches are dropped, and the search waits when its answer has not come.
// A search answered before all its texts were read stays in flight, its
// later answers completing the rows, and the viewer shows that it is still
// reading. Until the user chooses a row after a new search began, each
// answer selects its own row (answer_pick), never one it merely has not
// looked at yet: a row selected for an earlier answer, whose matches a later
// one may put others above, is no one's choice. Once the user has chosen,
// and when the store changed under a search, the selection stays with its
// entry while the answers have not ruled it out.
void take_search_results(App& app, HWND viewer) {
    if (!app.search_channels) return;
    std::optional<search::SearchResults> answer;
    while (auto results = app.search_channels->results.try_recv()) {
        // One search's answers come in order, the most complete last.
        if (app.pending_search && results->generation == app.pending_search->generation) answer = std::move(results);
    }
    if (!answer) return;
    if (!::IsWindowVisible(viewer)) {
        app.pending_search.reset();
        app.refresh_pending = true;
        return;
    }
    const auto& pending = *app.pending_search;
    auto rows = answer->complete ? viewer::search_result_rows(pending.sources, answer->ids)
                                 : partial_rows(app, viewer, pending, *answer);
    const auto* state = viewer::find_viewer_state(viewer);
    const bool answer_picks =
        pending.reset_selection && state && state->list_choice.made == pending.choices_at_start;
    std::optional<size_t> pick;
    if (answer_picks) pick = viewer::answer_pick(rows, answer->ids, state->list_choice.entry);
    else if (!answer->ids.empty()) pick = rows.find(answer->ids.front());
    const bool reset_selection = pending.reset_selection;
    app.listed_search = pending.query;
    if (answer->complete) app.pending_search.reset();
    const auto selected = answer_picks ? viewer::refresh_list_picked(viewer, std::move(rows), pick)
                                       : viewer::refresh_list(viewer, std::move(rows), reset_selection, pick);
    viewer::show_search_progress(viewer,
                                 answer->complete ? viewer::SearchProgress::Done : viewer::SearchProgress::Reading);
    // The rows are drawn with their preview, never under the entry selected
    // before (a long text is filled afterwards, the box empty meanwhile).
    app.refresh_preview(viewer, selected);
    ::RedrawWindow(viewer, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (app.search_channels && app.search_channels->turn) app.search_channels->turn->go_on();
}

// A store that changed since the viewer last looked is shown again, now or
// when the viewer is next shown.
void take_store_changes(App& app, HWND viewer) {
    std::optional<uint64_t> revision;
    if (auto data = app.store->lock_data()) revision = (*data)->revision;
    if (!revision || app.last_revision == revision) return;
    if (::IsWindowVisible(viewer)) refresh_viewer(app, viewer, false);
    else app.refresh_pending = true;
}

bool brings_viewer_forward(const Notice& notice) {
    if (std::holds_alternative<FolderCheckReport>(notice)) return true;
    const auto* failed = std::get_if<ActionFailed>(&notice);
    return failed && raises_viewer(failed->kind);
}

void raise_hidden_viewer(App& app, HWND viewer) {
    // During start-up the viewer's first showing is start-up's own decision.
    if (!app.hidden || app.closing || app.starting) return;
    for (const auto& notice : app.display_queue) {
        if (brings_viewer_forward(notice)) {
            auto show = app.show_viewer;
            if (show) show(viewer);
            return;
        }
    }
}

void show_text(App& app, HWND viewer, const std::string& text) {
    auto show = app.show_message;  // the box runs a message loop: nothing of the App stays in use
    if (show) show(viewer, text);
}

// The folder warning and what the user's answer asks for; false when the
// report waits (at the front of the queue) for a later wake.
bool show_folder_report(App& app, HWND viewer, FolderCheckReport notice) {
    using folder_security::FolderWarningChoice;
    auto show = app.show_folder_warning;
    const auto choice = show ? show(viewer, notice.report) : FolderWarningChoice::Failed;
    switch (choice) {
    case FolderWarningChoice::KeepUsing:
        return true;
    case FolderWarningChoice::StopChecking:
        if (!app.closing) {
            if (auto stopped = folder_security::stop_checking(*app.config, app.config_path); !stopped)
                app.display_queue.push_back(ActionFailed{
                    ActionKind::ApplySettings, folder_security::stop_checking_failure_text(stopped.error())});
        }
        return true;
    case FolderWarningChoice::Busy:
        app.display_queue.push_front(std::move(notice));
        return false;
    case FolderWarningChoice::Failed:
        if (app.closing) {
            to_stderr(notice);
            return true;
        }
        if (app.hidden) {
            app.display_queue.push_front(std::move(notice));
            return false;
        }
        show_text(app, viewer,
                  fmt::format("保存先のフォルダの権限を見直してください\n\n{}",
                              folder_security::folder_warning_text(notice.report).main));
        return true;
    }
    return true;
}

// The data check's findings; when the user agrees, the repair is asked for
// with what was shown, unless shut-down began while the dialog was open.
void show_data_check(App& app, HWND viewer, store::DataCheckReport report) {
    auto show = app.show_data_check_result;
    if (show && show(viewer, report) && !app.closing) send_op(app, ops::RepairData{std::move(report)});
}

// One step of showing: false when nothing more is to be shown now.
bool show_next(App& app, HWND viewer) {
    if (app.closing) {
        for (const auto& notice : app.display_queue) to_stderr(notice);
        app.display_queue.clear();
        return false;
    }
    if (app.hidden || app.display_queue.empty()) return false;

    // A run of failed actions is shown as one box, one line each.
    std::string text;
    while (!app.display_queue.empty()) {
        const auto* failed = std::get_if<ActionFailed>(&app.display_queue.front());
        if (!failed) break;
        if (!text.empty()) text += '\n';
        text += fmt_action_failed(*failed);
        app.display_queue.pop_front();
    }
    if (text.empty()) {
        Notice front = std::move(app.display_queue.front());
        app.display_queue.pop_front();
        if (auto* folder = std::get_if<FolderCheckReport>(&front)) return show_folder_report(app, viewer, std::move(*folder));
        if (auto* check = std::get_if<DataCheckResult>(&front)) {
            show_data_check(app, viewer, std::move(check->report));
            return true;
        }
        if (auto* repair = std::get_if<DataDeleteResult>(&front)) {
            auto show = app.show_data_delete_result;
            if (show) show(viewer, repair->report);
            return true;
        }
        text = notice_text(front);
    }
    show_text(app, viewer, text);
    return true;
}

void show_notices(App& app, HWND viewer) {
    if (app.showing || viewer::modal_ui_open(viewer)) return;
    app.showing = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{app.showing};
    while (show_next(app, viewer)) {
    }
}

}  // namespace

void App::process_pending(HWND viewer) {
    take_hotkey_events(*this, viewer);
    handle_tray_commands(*this, viewer);
    take_search_results(*this, viewer);
    take_store_changes(*this, viewer);
    take_queued_notices(*this);
    raise_hidden_viewer(*this, viewer);
    show_notices(*this, viewer);
}

}  // namespace app

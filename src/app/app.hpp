#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "app/background_threads.hpp"
#include "app/end_state.hpp"
#include "app/tray_restart.hpp"
#include "app/viewer_workers.hpp"
#include "config/shared_config.hpp"
#include "folder_security/warning_dialog.hpp"
#include "hotkey/thread_events.hpp"
#include "ops/actions_worker.hpp"
#include "ops/op_request.hpp"
#include "runtime/channel.hpp"
#include "runtime/notice.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/work_ledger.hpp"
#include "store/store.hpp"
#include "viewer/app_host.hpp"
#include "win/unique.hpp"
#include "viewer_search/search_request.hpp"
#include "viewer/search_rows.hpp"
#include "viewer/view_rows.hpp"

namespace app {

// The candidates of the search in flight, in list order, kept until its
// complete result arrives.
struct PendingSearch {
    std::shared_ptr<const std::vector<viewer::RowSource>> sources;
    uint64_t generation = 0;
    // A new search: until the user chooses a row, each of its answers
    // selects its first match (or the entry the user chose before it, once
    // known to match), whatever was selected.
    bool reset_selection = false;
    // How many rows the user had chosen when it began: a row they chose
    // after stays theirs.
    uint64_t choices_at_start = 0;
    std::string query;
};

// The application record. It lives on the user-interface thread only; other
// threads reach it through channels and the notice queue. No step keeps a
// part of it in use across a call that runs a message loop of its own
// (message boxes, dialogs, menus): each step copies or takes what it needs
// first.
//
// The parts that own something are released in the order they are declared
// (see the destructor); the threads, channels and windows of later parts of
// the program join them in their places.
class App : public viewer::AppHost {
public:
    App(std::shared_ptr<config::SharedConfig> config, std::filesystem::path config_path,
        std::shared_ptr<store::Store> store);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- parts that own something, in their order of release ---
    std::shared_ptr<config::SharedConfig> config;
    std::filesystem::path config_path;
    std::shared_ptr<store::Store> store;
    Receiver<TrayCommand> tray_commands;          // from the tray thread
    Receiver<hotkey::HotkeyThreadEvent> hotkey_events;  // from the hot-key thread, once it started
    std::optional<BackgroundThreads> background;  // from the end of start-up until shut-down takes it
    std::optional<Sender<ops::OpRequest>> ops_sender;  // the actions worker; absent when it did not start
    std::optional<Thread> ops_thread;  // the actions worker's thread, waited for (for a while) by the end
    std::shared_ptr<WorkLedger> ops_ledger;  // what it is carrying out, for the end
    std::optional<Backlog<ops::OpRequest>> ops_backlog;  // what it has not taken yet, once the end closed its channel
    std::shared_ptr<WorkLedger> choice_ledger;  // the pop-up menu's choice on the hot-key thread, for the end
    std::optional<ops::PicturesAtEnd> pictures;  // the picture folder the end empties; none when it is not used
    std::optional<std::vector<viewer::TreeNode>> last_tree;  // the tree last handed to the viewer
    std::string search_text;                                  // trimmed and lower-cased; empty = no search
    std::optional<search::SearchChannels> search_channels;    // absent when the search worker did not start
    std::optional<PendingSearch> pending_search;
    std::optional<std::string> listed_search;  // the search text whose answer the list shows; none for a node's rows
    std::optional<viewer::SearchList> search_list;  // what the search looks at, kept while it is typed
    // The other scope's (the history's or the pinned items'), kept aside
    // while the store is unchanged.
    std::optional<viewer::SearchList> other_search_list;
    std::optional<ViewerWorkerThreads> viewer_workers;  // joined by shut-down, let run on otherwise
    std::optional<NoticeSink> notice_sink;        // set once, by set_notice_sink
    std::deque<Notice> display_queue;             // taken from the notice queue, waiting to be shown
    std::function<void(HWND viewer, const std::string& text)> show_message;
    // True when the user chose to delete what the data check found.
    std::function<bool(HWND viewer, const store::DataCheckReport& report)> show_data_check_result;
    std::function<void(HWND viewer, const store::RepairReport& report)> show_data_delete_result;
    std::function<folder_security::FolderWarningChoice(HWND viewer, const folder_security::FolderCheckReport& report)>
        show_folder_warning;
    std::function<void(HWND viewer)> show_viewer;
    win::OwnedWindow settings_window;  // the open settings dialog
    std::optional<TrayRestart> tray_restart;      // what a tray started while running is given
    std::weak_ptr<App> self_ref;

    // --- plain state ---
    viewer::NodeKey selected_node = viewer::NodeKey::history_root();
    uint64_t search_generation = 0;
    std::optional<uint64_t> last_revision;  // the store revision the viewer shows
    bool showing = false;          // notices are being shown further up the call stack
    bool refresh_pending = true;   // the tree and list are rebuilt when the viewer is next shown
    bool hidden = false;           // the viewer is hidden
    bool starting = false;         // start-up has not yet decided whether the viewer is shown
    bool closing = false;          // shut-down has begun; never cleared
    EndState ending;               // the end's sequence: how far it has come
    bool applying = false;         // a settings apply is running
    bool ops_gone_told = false;    // the user was told once that the actions worker has ended
    std::optional<viewer::EntryId> preview_row;  // the entry whose preview is shown
    uint64_t hotkey_apply_generation = 0;  // the hot-key settings last handed over; other reports are stale

    // --- the viewer's operations ---
    void process_pending(HWND viewer) override;
    void close_requested(HWND viewer) override;
    void viewer_shown(HWND viewer) override;
    void node_selected(HWND viewer, const viewer::NodeKey& key) override;
    void viewer_hidden(HWND viewer) override;
    void refresh_preview(HWND viewer, const std::optional<viewer::EntryId>& id) override;
    void search_changed(HWND viewer, std::string text) override;
    void prepare_search(HWND viewer) override;
    void dpi_changed(HWND viewer) override;
    void session_ending(HWND viewer) override;
    void activate_row(HWND viewer, const viewer::RowKey& row) override;
    void delete_rows(HWND viewer, const viewer::RowKey& row) override;
    std::optional<viewer::RowMenuInfo> describe_row_for_menu(const viewer::RowKey& row) override;
    void run_list_action(HWND viewer, const viewer::RowKey& row, const viewer::ListAction& action) override;
    bool can_drag(const viewer::RowKey& row) override;
    void run_menu_command(HWND viewer, viewer::ViewerMenuCommand command) override;
    std::optional<viewer::NodeMenuInfo> describe_node_for_menu(const viewer::NodeKey& node) override;
    void submit_folder_edit(HWND viewer, const viewer::FolderEdit& edit) override;
    void open_settings(HWND viewer) override;
    std::optional<std::optional<std::string>> entry_title(const viewer::EntryId& id) override;
    void rename_entry(HWND viewer, const viewer::EntryId& id, std::string title) override;
};

// Builds the App with its start-up state and points self_ref at it.
std::shared_ptr<App> make_app(std::shared_ptr<config::SharedConfig> config, std::filesystem::path config_path,
                              std::shared_ptr<store::Store> store);

void set_notice_sink(App& app, NoticeSink sink);

// True when the tray icon is in the notification area.
bool has_tray_icon(const App& app);

// The first half of every shut-down: from here on notices go to standard
// error and nothing new is shown. With `dismiss`, open menus and dialogs are
// ended (and retried every 500 ms) and the viewer's placement is saved.
void begin_shutdown(App& app, HWND viewer, bool dismiss);

// The user's quit (the tray's 終了, the viewer closed without a tray icon):
// the end's limits count from here. The first half of the shut-down, with
// dismissing, and the message loop asked to end.
void quit_on_command(App& app, HWND viewer);

// Rebuilds the viewer's tree and list from one look at the store, or sends
// the search over the candidates. With `reset`, the list selects its first
// row when the entry it had selected is not among the new rows.
void refresh_viewer(App& app, HWND viewer, bool reset);

// A refresh now when the viewer is visible, else when it is next shown.
void refresh_viewer_if_visible(App& app, HWND viewer);

// The second half, after the message loop: the viewer hidden, the requests
// already queued carried out, the store closed and saved, the window threads
// stopped, the viewer destroyed.
void finish_shutdown(App& app, HWND viewer);

}  // namespace app

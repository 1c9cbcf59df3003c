#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "app/background_threads.hpp"
#include "config/shared_config.hpp"
#include "folder_security/warning_dialog.hpp"
#include "ops/op_request.hpp"
#include "runtime/channel.hpp"
#include "runtime/notice.hpp"
#include "runtime/notice_queue.hpp"
#include "store/store.hpp"
#include "viewer/app_host.hpp"
#include "win/unique.hpp"

namespace app {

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
    std::optional<BackgroundThreads> background;  // from the end of start-up until shut-down takes it
    std::optional<Sender<ops::OpRequest>> ops_sender;  // the actions worker; absent when it did not start
    std::optional<NoticeSink> notice_sink;        // set once, by set_notice_sink
    std::deque<Notice> display_queue;             // taken from the notice queue, waiting to be shown
    std::function<void(HWND viewer, const std::string& text)> show_message;
    std::function<folder_security::FolderWarningChoice(HWND viewer, const folder_security::FolderCheckReport& report)>
        show_folder_warning;
    std::function<void(HWND viewer)> show_viewer;
    win::OwnedWindow settings_window;  // the open settings dialog
    std::weak_ptr<App> self_ref;

    // --- plain state ---
    bool showing = false;          // notices are being shown further up the call stack
    bool refresh_pending = true;   // the tree and list are rebuilt when the viewer is next shown
    bool hidden = false;           // the viewer is hidden
    bool closing = false;          // shut-down has begun; never cleared
    bool store_closed = false;     // the session end closed (and saved) the store already
    bool applying = false;         // a settings apply is running
    bool ops_gone_told = false;    // the user was told once that the actions worker has ended

    // --- the viewer's operations ---
    void process_pending(HWND viewer) override;
    void close_requested(HWND viewer) override;
    void viewer_shown(HWND viewer) override;
    void viewer_hidden(HWND viewer) override;
    void dpi_changed(HWND viewer) override;
    void session_ending(HWND viewer) override;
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

// Writes the viewer's size and place to config.toml when they changed.
void save_viewer_placement(App& app, HWND viewer);

// The second half, after the message loop: the store closed and saved, the
// window threads stopped, the viewer destroyed.
void finish_shutdown(App& app, HWND viewer);

}  // namespace app

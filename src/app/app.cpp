/*
 * Builds, tears down and queries the application record. make_app creates the App and gives it a
 * weak pointer to itself, and the destructor releases each owning part explicitly. The remaining
 * functions store the notice sink and read the tray's shown flag.
 */
#include "app/app.hpp"

namespace app {

App::App(std::shared_ptr<config::SharedConfig> c, std::filesystem::path path, std::shared_ptr<store::Store> s)
    : config(std::move(c)), config_path(std::move(path)), store(std::move(s)) {}

// Each part is reset by hand in declaration order; implicit member destruction would run in the
// reverse order.
App::~App() {
    config.reset();
    config_path.clear();
    store.reset();
    tray_commands.reset();
    hotkey_events.reset();
    background.reset();
    ops_sender.reset();
    ops_thread.reset();
    ops_ledger.reset();
    ops_backlog.reset();
    choice_ledger.reset();
    pictures.reset();
    last_tree.reset();
    search_text.clear();
    search_channels.reset();
    pending_search.reset();
    search_list.reset();
    other_search_list.reset();
    viewer_workers.reset();
    notice_sink.reset();
    display_queue.clear();
    show_message = nullptr;
    show_data_check_result = nullptr;
    show_data_delete_result = nullptr;
    show_folder_warning = nullptr;
    show_viewer = nullptr;
    settings_window.reset();
    tray_restart.reset();
    self_ref.reset();
}

std::shared_ptr<App> make_app(std::shared_ptr<config::SharedConfig> config, std::filesystem::path config_path,
                              std::shared_ptr<store::Store> store) {
    auto app = std::make_shared<App>(std::move(config), std::move(config_path), std::move(store));
    // Set only after make_shared, since the constructor has no shared_ptr to itself; being weak,
    // it never keeps the App alive.
    app->self_ref = app;
    return app;
}

void set_notice_sink(App& app, NoticeSink sink) { app.notice_sink = std::move(sink); }

bool has_tray_icon(const App& app) {
    // Every layer is checked first, so a missing background, tray or flag gives false.
    return app.background && app.background->tray && app.background->tray->icon_shown &&
           app.background->tray->icon_shown->load();
}


}  // namespace app

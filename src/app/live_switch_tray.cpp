// Until the tray thread can be started while running, turning the icon on
// waits for the next start; turning it off stops a tray that runs.
#include <utility>

#include "app/live_switches.hpp"
#include "runtime/messages.hpp"

namespace app {

void switch_tray_on(App&, bool, std::vector<std::string>&) {}

void switch_tray_off(App& app, bool show_trayicon) {
    if (show_trayicon || !app.background || !app.background->tray) return;
    auto handle = std::exchange(app.background->tray, std::nullopt);
    stop_tray_thread(*handle);
}

void show_watching_in_tray(const App& app) {
    if (!app.background || !app.background->tray) return;
    const auto& control = app.background->watcher.watch_control;
    const bool watching = control && control->watching && control->watching->load();
    ::PostMessageW(app.background->tray->window, WM_TRAY_SET_WATCHING, watching ? 1 : 0, 0);
}

}  // namespace app

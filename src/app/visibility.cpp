// The viewer shown and hidden.
#include <utility>

#include "app/app.hpp"
#include "app/settings_handoff.hpp"
#include "app/viewer_placement.hpp"
#include "runtime/messages.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

void App::viewer_shown(HWND viewer) {
    // Shown again after a hide, which let the search's texts go: before the
    // search that the refresh sends, the worker looks for what the viewer's
    // searches need from now on, not from their first key.
    if (std::exchange(hidden, false) && search_channels && !closing)
        (void)search_channels->requests.send(search::ViewerShown{});
    if (refresh_pending) refresh_viewer(*this, viewer, true);
    if (!display_queue.empty()) ::PostMessageW(viewer, WM_APP_WAKE, 0, 0);
    show_settings_with_viewer(*this);
}

void App::viewer_hidden(HWND viewer) {
    hidden = true;
    // Shut-down hides the viewer for good; nothing is shown or saved again.
    if (closing) return;
    hide_settings_with_viewer(*this);
    save_viewer_placement(*this, viewer);
    refresh_preview(viewer, std::nullopt);
    if (search_channels) (void)search_channels->requests.send(search::ClearTextCache{});
    search_list.reset();
    other_search_list.reset();
    refresh_pending = true;
}

}  // namespace app

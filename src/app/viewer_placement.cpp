/*
 * Saves the viewer's tracked size and position into the settings. The file is written from a
 * snapshot first, and the shared settings are updated only after that write succeeds, so a failed
 * write leaves both as they were and goes only to standard error.
 */
#include "app/viewer_placement.hpp"

#include <fmt/format.h>

#include "config/config_file.hpp"
#include "utf/stderr_line.hpp"
#include "viewer/placement.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

void save_viewer_placement(App& app, HWND viewer) {
    const auto* state = viewer::find_viewer_state(viewer);
    if (!state) return;
    const viewer::TrackedPlacement tracked{state->client_width_96, state->client_height_96, state->window_position};
    auto copy = app.config->snapshot();
    const auto next = viewer::placement_to_save(tracked, copy.general);
    // When placement_to_save gives nothing, nothing is written.
    if (!next) return;
    copy.general.viewer_width = next->viewer_width;
    copy.general.viewer_height = next->viewer_height;
    copy.general.viewer_position = next->viewer_position;
    if (auto written = config::write_config_file(copy, app.config_path); !written) {
        utf::write_stderr_line(
            fmt::format("ビューアの大きさと位置の保存に失敗: {}", config::config_error_to_string(written.error())));
        return;
    }
    app.config->update([&](config::Config& c) {
        c.general.viewer_width = next->viewer_width;
        c.general.viewer_height = next->viewer_height;
        c.general.viewer_position = next->viewer_position;
    });
}

}  // namespace app

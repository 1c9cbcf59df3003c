/*
 * Turns the tracked client size and window position into the settings to save, with any size at or
 * below the minimum raised to that minimum.
 */
#include "viewer/placement.hpp"

#include "viewer/layout.hpp"

namespace viewer {

std::optional<SavedPlacement> placement_to_save(const TrackedPlacement& tracked, const config::GeneralConfig& current) {
    const SavedPlacement next{
        tracked.client_width_96 <= kMinClientWidth96 ? kMinClientWidth96 : tracked.client_width_96,
        tracked.client_height_96 <= kMinClientHeight96 ? kMinClientHeight96 : tracked.client_height_96,
        tracked.window_position};
    // Nothing is returned only when all three already match the config; any one differing returns
    // the whole placement.
    if (next.viewer_width == current.viewer_width && next.viewer_height == current.viewer_height &&
        current.viewer_position == next.viewer_position)
        return std::nullopt;
    return next;
}

}  // namespace viewer

#pragma once

#include <cstdint>
#include <optional>

#include "config/config.hpp"

namespace viewer {

// What the viewer tracks of its own size and place.
struct TrackedPlacement {
    uint32_t client_width_96 = 0;
    uint32_t client_height_96 = 0;
    config::ViewerPosition window_position;
};

// The settings that a saved placement writes, or nothing when they already
// hold it. Sizes at or below the smallest client are stored as that client.
struct SavedPlacement {
    uint32_t viewer_width = 0;
    uint32_t viewer_height = 0;
    config::ViewerPosition viewer_position;
    friend bool operator==(const SavedPlacement&, const SavedPlacement&) = default;
};
std::optional<SavedPlacement> placement_to_save(const TrackedPlacement& tracked, const config::GeneralConfig& current);

}  // namespace viewer

#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "viewer/view_rows.hpp"
#include "win/unique.hpp"

namespace viewer {

// A row's thumbnail as far as it has come.
struct Thumbnail {
    enum class State : uint8_t { Requested, Loaded, Failed };
    State state = State::Requested;
    win::UniqueBitmap bitmap;  // loaded only
    uint32_t width = 0;
    uint32_t height = 0;
};

// What the tree and the list show, owned by the viewer window.
struct ViewModel {
    std::vector<ListRow> rows;
    // The tree's keys in pre-order; a tree item's lParam is its index here.
    std::vector<NodeKey> node_keys;
    std::unordered_map<EntryId, Thumbnail> thumbnails;
    uint64_t thumbnail_epoch = 0;
};

}  // namespace viewer

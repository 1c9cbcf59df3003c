#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "images/fit_size.hpp"
#include "viewer/image_request.hpp"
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

// The picture in the preview, at the size the loader fitted it to.
struct PreviewBitmap {
    win::UniqueBitmap bitmap;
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

    // The preview's picture: awaited for `preview_id` while pending, shown
    // once placed; its source is kept to ask again when the area grows.
    std::optional<PreviewBitmap> preview_bitmap;
    std::optional<images::ImageSource> preview_source;
    bool preview_shown = false;
    dib::PictureSize preview_full_size;  // the whole picture
    bool preview_pending = false;
    EntryId preview_id;
};

}  // namespace viewer

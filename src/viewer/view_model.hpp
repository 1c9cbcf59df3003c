#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include "images/fit_size.hpp"
#include "image_loader/image_request.hpp"
#include "viewer/list_rows.hpp"
#include "viewer/recent_set.hpp"
#include "viewer/view_rows.hpp"
#include "win/unique.hpp"

namespace viewer {

// A row's thumbnail as far as it has come. One that cannot be read stays
// requested: the row keeps its icon and does not ask again.
struct Thumbnail {
    enum class State : uint8_t { Requested, Loaded };
    State state = State::Requested;
    win::UniqueBitmap bitmap;  // loaded only
    uint32_t width = 0;
    uint32_t height = 0;
};

// The rows' thumbnails by entry: each row asks once, and its picture is kept
// while it is among the most recently shown. Each picture is a GDI object,
// of which a process may hold 10,000: the least recently shown are let go
// beyond kThumbnailBitmaps, and their rows ask again when painted.
class RowThumbnails {
public:
    static constexpr size_t kThumbnailBitmaps = 300;

    const Thumbnail* find(const EntryId& id) const;
    bool contains(const EntryId& id) const { return entries_.contains(id); }
    bool empty() const { return entries_.empty(); }
    size_t bitmap_count() const { return shown_.size(); }
    std::vector<EntryId> ids() const;

    // The row asked for its thumbnail; an older picture of it goes.
    void requested(const EntryId& id);
    // The picture came; the ones shown longest ago beyond the bound go.
    void loaded(const EntryId& id, win::UniqueBitmap bitmap, uint32_t width, uint32_t height);
    // The loaded picture was drawn.
    void shown(const EntryId& id);
    // Keeps the entries of the ids that `keep` accepts.
    void keep_if(const std::function<bool(const EntryId&)>& keep);
    void clear();

private:
    std::unordered_map<EntryId, Thumbnail> entries_;
    RecentSet<EntryId> shown_{kThumbnailBitmaps};  // the entries holding a picture
};

// The picture in the preview, at the size the loader fitted it to.
struct PreviewBitmap {
    win::UniqueBitmap bitmap;
    uint32_t width = 0;
    uint32_t height = 0;
};

// What the tree and the list show, owned by the viewer window.
struct ViewModel {
    ListRows rows;
    // The tree's keys in pre-order; a tree item's lParam is its index here.
    std::vector<NodeKey> node_keys;
    RowThumbnails thumbnails;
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

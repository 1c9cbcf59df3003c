/*
 * Keeps each row's thumbnail state in entries_ and, in shown_, the ids whose entry holds a loaded
 * picture, so every path that resets or drops an entry also drops its id from shown_. Loading one
 * picture can push other ids out of shown_, and their entries go with them.
 */
#include "viewer/view_model.hpp"

namespace viewer {

const Thumbnail* RowThumbnails::find(const EntryId& id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

std::vector<EntryId> RowThumbnails::ids() const {
    std::vector<EntryId> ids;
    ids.reserve(entries_.size());
    for (const auto& entry : entries_) ids.push_back(entry.first);
    return ids;
}

void RowThumbnails::requested(const EntryId& id) {
    shown_.erase(id);
    entries_[id] = Thumbnail{};
}

void RowThumbnails::loaded(const EntryId& id, win::UniqueBitmap bitmap, uint32_t width, uint32_t height) {
    auto& thumbnail = entries_[id];
    thumbnail.state = Thumbnail::State::Loaded;
    thumbnail.bitmap = std::move(bitmap);
    thumbnail.width = width;
    thumbnail.height = height;
    // Every id shown_.use hands back loses its whole entry, so find returns null for that row.
    for (const auto& dropped : shown_.use(id)) entries_.erase(dropped);
}

void RowThumbnails::shown(const EntryId& id) {
    // The contains check means drawing a row that holds no picture never adds it to shown_.
    if (shown_.contains(id)) (void)shown_.use(id);
}

void RowThumbnails::keep_if(const std::function<bool(const EntryId&)>& keep) {
    std::erase_if(entries_, [&](const auto& entry) {
        if (keep(entry.first)) return false;
        // Dropping the id from shown_ too keeps bitmap_count equal to the pictures still held.
        shown_.erase(entry.first);
        return true;
    });
}

void RowThumbnails::clear() {
    entries_.clear();
    shown_.clear();
}

}  // namespace viewer

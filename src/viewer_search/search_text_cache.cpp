#include "viewer_search/search_text_cache.hpp"

#include <utility>

namespace search {
namespace {

uint64_t text_bytes(const std::optional<std::string>& text) { return text ? text->size() : 0; }

}  // namespace

const std::optional<std::string>* TextCache::find(const store::EntryId& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

void TextCache::put(const store::EntryId& id, std::optional<std::string> text) {
    if (text) text->shrink_to_fit();
    auto& slot = entries_[id];
    bytes_ -= text_bytes(slot);
    bytes_ += text_bytes(text);
    slot = std::move(text);
}

void TextCache::keep_only(const std::unordered_set<store::EntryId>& ids) {
    const std::size_t before = entries_.size();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (ids.contains(it->first)) {
            ++it;
        } else {
            bytes_ -= text_bytes(it->second);
            it = entries_.erase(it);
        }
    }
    if (entries_.size() != before) ++releases_;
}

void TextCache::clear() {
    // Swapped out so that the texts are really given back.
    std::unordered_map<store::EntryId, std::optional<std::string>>().swap(entries_);
    bytes_ = 0;
    ++releases_;
}

}  // namespace search

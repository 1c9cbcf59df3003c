#include "viewer_search/search_text_cache.hpp"

#include <functional>
#include <utility>

namespace search {
namespace {

uint64_t text_bytes(const std::optional<std::string>& text) { return text ? text->size() : 0; }

}  // namespace

uint64_t TextCache::file_key(std::string_view blob) {
    return blob.empty() ? 0 : static_cast<uint64_t>(std::hash<std::string_view>{}(blob)) | 1;
}

const std::optional<std::string>* TextCache::find(const store::EntryId& id, uint64_t file) const {
    const auto it = entries_.find(id);
    return it == entries_.end() || it->second.file != file ? nullptr : &it->second.text;
}

void TextCache::put(const store::EntryId& id, uint64_t file, std::optional<std::string> text) {
    if (text) text->shrink_to_fit();
    auto& slot = entries_[id];
    bytes_ -= text_bytes(slot.text);
    bytes_ += text_bytes(text);
    slot = Entry{file, std::move(text)};
}

void TextCache::keep_only(const std::unordered_set<store::EntryId>& ids) {
    const std::size_t before = entries_.size();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (ids.contains(it->first)) {
            ++it;
        } else {
            bytes_ -= text_bytes(it->second.text);
            it = entries_.erase(it);
        }
    }
    if (entries_.size() != before) ++releases_;
}

void TextCache::forget_unreadable() {
    if (std::erase_if(entries_, [](const auto& entry) { return !entry.second.text; }) > 0) ++releases_;
}

void TextCache::clear() {
    // Swapped out so that the texts are really given back.
    std::unordered_map<store::EntryId, Entry>().swap(entries_);
    bytes_ = 0;
    ++releases_;
}

}  // namespace search

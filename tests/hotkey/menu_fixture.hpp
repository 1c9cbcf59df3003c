#pragma once

// Store data for the pop-up menu's tests: history entries and pinned nodes
// with labels that tell them apart.

#include <string>

#include <fmt/format.h>

#include "store/store.hpp"
#include "store/store_test_helpers.hpp"

namespace menu_test {

inline store::EntryId id(uint32_t n) {
    store::EntryId id;
    id.bytes[0] = 0xB0;
    id.bytes[12] = static_cast<uint8_t>(n >> 24);
    id.bytes[13] = static_cast<uint8_t>(n >> 16);
    id.bytes[14] = static_cast<uint8_t>(n >> 8);
    id.bytes[15] = static_cast<uint8_t>(n);
    return id;
}

inline store::FormatMeta saved(std::string name, std::optional<std::string> thumb = std::nullopt) {
    return store::FormatMeta{std::move(name), 0, "blob", 0, std::move(thumb)};
}

// A text entry whose preview is "h<n>".
inline store::HistoryEntry text_entry(uint32_t n) {
    store::HistoryEntry entry;
    entry.meta.id = id(n);
    entry.meta.preview = fmt::format("h{}", n);
    entry.meta.formats = {saved("CF_UNICODETEXT")};
    return entry;
}

inline store::StoreData history(uint32_t count) {
    store::StoreData data;
    for (uint32_t i = 0; i < count; ++i) data.history.push_back(text_entry(i));
    return data;
}

// A pinned item titled "p<n>".
inline store::PinnedNode pinned_item(uint32_t n) {
    store::EntryMeta meta;
    meta.id = id(0x10000000 + n);
    meta.title = fmt::format("p{}", n);
    meta.formats = {saved("CF_UNICODETEXT")};
    return {meta};
}

inline store::PinnedNode pinned_folder(uint32_t n, std::string title, store::PinnedList children = {}) {
    return {store::PinnedFolder{id(0x20000000 + n), std::move(title), std::move(children)}};
}

}  // namespace menu_test

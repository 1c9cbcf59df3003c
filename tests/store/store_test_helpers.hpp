#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.hpp"

namespace store_test {

// An identifier whose last byte is `n`, easy to tell apart in failures.
inline store::EntryId id(uint8_t n) {
    store::EntryId id;
    id.bytes[0] = 0xA0;
    id.bytes[15] = n;
    return id;
}

inline std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// UTF-16LE bytes of an ASCII or BMP text given as UTF-16.
inline std::vector<uint8_t> utf16(std::u16string_view s) {
    std::vector<uint8_t> out;
    for (char16_t u : s) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

inline store::StoredFormat format(std::string name, std::vector<uint8_t> data, uint32_t format_id = 0) {
    return {std::move(name), std::move(data), format_id};
}

inline store::EntryMeta item_meta(uint8_t n, std::optional<std::string> title = std::nullopt) {
    store::EntryMeta meta;
    meta.id = id(n);
    meta.title = std::move(title);
    return meta;
}

inline store::PinnedNode item(uint8_t n, std::optional<std::string> title = std::nullopt) {
    return {item_meta(n, std::move(title))};
}

inline store::PinnedNode folder(uint8_t n, std::string title, store::PinnedList children = {}) {
    return {store::PinnedFolder{id(n), std::move(title), std::move(children)}};
}

// The last byte of each node's id, in list order.
inline std::vector<uint8_t> order_of(const store::PinnedList& list) {
    std::vector<uint8_t> out;
    for (const auto& node : list) out.push_back(node.id().bytes[15]);
    return out;
}

}  // namespace store_test

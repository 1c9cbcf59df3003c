#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// The identifier of a history entry, pinned item or pinned folder: a UUID
// kept as 16 bytes in the order of its text. Identifiers have no order.
struct EntryId {
    std::array<uint8_t, 16> bytes{};

    friend bool operator==(const EntryId&, const EntryId&) = default;

    // 36 characters, lower-case hexadecimal in groups of 8-4-4-4-12.
    std::string text() const;

    // The hyphenated 36-character form, hexadecimal digits in either case;
    // nothing for any other text.
    static std::optional<EntryId> parse(std::string_view text);
};

}  // namespace store

template <>
struct std::hash<store::EntryId> {
    size_t operator()(const store::EntryId& id) const noexcept {
        // The bytes are random, so any eight of them make a good hash.
        uint64_t h = 0;
        for (size_t i = 0; i < 8; ++i) h = (h << 8) | id.bytes[i];
        return static_cast<size_t>(h ^ id.bytes[15]);
    }
};

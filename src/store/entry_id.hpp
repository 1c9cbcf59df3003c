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
        // All 16 bytes take part: ids read from a file need not be random.
        uint64_t h = 0x9E3779B97F4A7C15ULL;
        for (uint8_t b : id.bytes) h = (h ^ b) * 0x100000001B3ULL;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

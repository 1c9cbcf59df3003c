#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "store/entry_id.hpp"

namespace store {

// One clipboard format with its bytes in memory.
struct StoredFormat {
    std::string format_name;
    std::vector<uint8_t> data;
    uint32_t format_id = 0;

    friend bool operator==(const StoredFormat&, const StoredFormat&) = default;
};

// The stored description of one format of an entry.
struct FormatMeta {
    std::string format_name;
    uint32_t format_id = 0;
    std::string blob;
    // The byte count as the clipboard holds it (for a bitmap kept as WebP,
    // the bitmap's size, not the file's).
    uint64_t size = 0;
    std::optional<std::string> thumb;

    friend bool operator==(const FormatMeta&, const FormatMeta&) = default;
};

// The stored description of one entry.
struct EntryMeta {
    EntryId id;
    std::optional<std::string> title;
    double modified = 0.0;  // seconds since 1970-01-01 00:00 UTC
    uint64_t hash = 0;
    std::optional<std::string> preview;
    std::vector<FormatMeta> formats;

    friend bool operator==(const EntryMeta&, const EntryMeta&) = default;
};

using SharedFormats = std::shared_ptr<const std::vector<StoredFormat>>;

// One element of the history. `data` holds what this run still keeps in
// memory for the entry; it is shared with lookups and never changed.
struct HistoryEntry {
    EntryMeta meta;
    SharedFormats data = std::make_shared<const std::vector<StoredFormat>>();
};

struct PinnedNode;
using PinnedList = std::vector<PinnedNode>;

struct PinnedFolder {
    EntryId id;
    std::string title;
    PinnedList children;

    friend bool operator==(const PinnedFolder&, const PinnedFolder&) = default;
};

// A node of the pinned tree: a folder, or an item holding its entry record.
struct PinnedNode {
    std::variant<PinnedFolder, EntryMeta> value;

    bool is_folder() const { return std::holds_alternative<PinnedFolder>(value); }
    const PinnedFolder* folder() const { return std::get_if<PinnedFolder>(&value); }
    PinnedFolder* folder() { return std::get_if<PinnedFolder>(&value); }
    const EntryMeta* item() const { return std::get_if<EntryMeta>(&value); }
    const EntryId& id() const { return is_folder() ? folder()->id : item()->id; }

    friend bool operator==(const PinnedNode&, const PinnedNode&) = default;
};

// What is needed to write the files of an entry that is not stored yet.
struct NewItem {
    std::vector<StoredFormat> formats;
    std::optional<std::string> title;
    EntryId id;
    uint64_t created = 0;  // Windows file time
};

}  // namespace store

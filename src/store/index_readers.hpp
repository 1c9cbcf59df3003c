#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/pinned_nodes.hpp"
#include "store/records.hpp"
#include "toml/typed_read.hpp"
#include "toml/value.hpp"

// Typed readers of the two index files' documents.
namespace store {

inline constexpr std::string_view kHistoryIndexFile = "history.toml";

struct HistoryIndex {
    uint32_t schema_version = 0;
    std::vector<EntryMeta> entries;
};

struct PinnedIndex {
    uint32_t schema_version = 0;
    std::vector<NodeMeta> nodes;
};

// The record names that type errors give after "expected".
std::string_view expecting_entry_meta();  // "struct EntryMeta"
std::string_view expecting_format_meta(); // "struct FormatMeta"
std::string_view expecting_node_meta();   // "struct NodeMeta"

// One format row of either index file.
toml::Read<FormatMeta> read_format_meta(const toml::Value& value);

toml::Read<HistoryIndex> read_history_index_toml(const toml::Table& document);
toml::Read<PinnedIndex> read_pinned_index_toml(const toml::Table& document);

}  // namespace store

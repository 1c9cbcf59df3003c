#include "store/index_text.hpp"

#include "store/blob_names.hpp"
#include "store/toml_error_text.hpp"
#include "toml/parse.hpp"

namespace store {
namespace {

// Parses and reads the document; faults of either step become Parse errors
// whose detail places them in the text.
template <typename Index, typename Reader>
std::expected<Index, StoreError> read_index(std::string_view file, std::string_view text, Reader reader) {
    const auto document = toml::parse(text);
    if (!document) return std::unexpected(StoreError::parse(std::string(file), format_toml_error(document.error(), text)));
    auto index = reader(*document);
    if (!index) return std::unexpected(StoreError::parse(std::string(file), format_toml_error(index.error(), text)));
    // The version is checked after reading, so a reading fault wins.
    if (index->schema_version > kStoreSchemaVersion) {
        return std::unexpected(StoreError::newer_schema(std::string(file), index->schema_version));
    }
    return std::move(*index);
}

}  // namespace

std::expected<std::vector<EntryMeta>, StoreError> history_entries_from_text(std::string_view text) {
    auto index = read_index<HistoryIndex>(kHistoryIndexFile, text, read_history_index_toml);
    if (!index) return std::unexpected(std::move(index.error()));
    for (const auto& entry : index->entries) {
        if (auto checked = check_blob_names(kHistoryIndexFile, entry.formats); !checked) {
            return std::unexpected(std::move(checked.error()));
        }
    }
    return std::move(index->entries);
}

std::expected<PinnedList, StoreError> pinned_tree_from_text(std::string_view text) {
    auto index = read_index<PinnedIndex>(kPinnedIndexFile, text, read_pinned_index_toml);
    if (!index) return std::unexpected(std::move(index.error()));
    return pinned_tree_from_nodes(index->nodes);
}

}  // namespace store

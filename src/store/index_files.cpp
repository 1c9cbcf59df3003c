#include "store/index_files.hpp"

#include "store/data_files.hpp"
#include "store/index_text.hpp"
#include "win/wide.hpp"

namespace store {
namespace {

template <typename Result, typename FromText>
std::expected<Result, StoreError> load_index(const std::filesystem::path& data_dir, std::string_view file,
                                             FromText from_text) {
    auto text = read_file_if_exists(data_dir / win::widen(file));
    if (!text) return std::unexpected(std::move(text.error()));
    if (!*text) return Result{};
    return from_text(**text);
}

}  // namespace

std::expected<std::vector<EntryMeta>, StoreError> load_history_index(const std::filesystem::path& data_dir) {
    return load_index<std::vector<EntryMeta>>(data_dir, kHistoryIndexFile, history_entries_from_text);
}

std::expected<PinnedList, StoreError> load_pinned_index(const std::filesystem::path& data_dir) {
    return load_index<PinnedList>(data_dir, kPinnedIndexFile, pinned_tree_from_text);
}

}  // namespace store

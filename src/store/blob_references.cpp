#include "store/blob_references.hpp"

#include "store/blob_names.hpp"

namespace store {

void collect_lowercase_names(const EntryMeta& entry, BlobNameSet& names) {
    for (const auto& format : entry.formats) {
        names.insert(ascii_lowercase_name(format.blob));
        if (format.thumb) names.insert(ascii_lowercase_name(*format.thumb));
    }
}

std::optional<BlobNameSet> referenced_blobs_in_memory(Store& store, const std::vector<EntryMeta>& extra) {
    auto data = store.lock_data();
    if (!data) return std::nullopt;
    BlobNameSet names;
    for (const auto& entry : (*data)->history) collect_lowercase_names(entry.meta, names);
    for_each_pinned_item((*data)->pinned, [&](const EntryMeta& item) { collect_lowercase_names(item, names); });
    for (const auto& entry : extra) collect_lowercase_names(entry, names);
    return names;
}

}  // namespace store

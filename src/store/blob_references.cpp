/*
 * Finds which blob and thumbnail names are still used by the store's history, its pinned tree and
 * extra entries, comparing names case-insensitively in ASCII. Both searches read store data only
 * under lock_data and return nothing when it gives nothing. referenced_blobs_among narrows the
 * search to the names of the entries being removed. For a short list it compares each used name
 * with each wanted name instead of building a full set.
 */
#include "store/blob_references.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "store/blob_names.hpp"

namespace store {
namespace {

// Beyond this many names one set of every used name is quicker than
// comparing each used name with each of them.
constexpr std::size_t kFewNames = 16;

// Only `a` is folded, so `lower` must already be lower case, as the wanted names from
// collect_lowercase_names are.
bool same_ignoring_ascii_case(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x) == y;
           });
}

}  // namespace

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

std::optional<BlobNameSet> referenced_blobs_among(Store& store, const std::vector<EntryMeta>& extra,
                                                  const std::vector<EntryMeta>& going) {
    BlobNameSet wanted;
    for (const auto& entry : going) collect_lowercase_names(entry, wanted);
    // With more than 16 wanted names, the full set is built and cut down to the wanted ones.
    // Otherwise each used name is compared with each wanted name.
    if (wanted.size() > kFewNames) {
        auto all = referenced_blobs_in_memory(store, extra);
        if (!all) return std::nullopt;
        std::erase_if(*all, [&](const std::string& name) { return !wanted.contains(name); });
        return all;
    }
    // What goes into `used` is the wanted name, which is already lower case, so both paths return
    // lower-case names.
    const std::vector<std::string> names(wanted.begin(), wanted.end());
    BlobNameSet used;
    const auto look = [&](const std::string& name) {
        for (const auto& w : names)
            if (same_ignoring_ascii_case(name, w)) used.insert(w);
    };
    const auto look_at = [&](const EntryMeta& entry) {
        for (const auto& format : entry.formats) {
            look(format.blob);
            if (format.thumb) look(*format.thumb);
        }
    };
    // The lock is taken only after `wanted` is built, so `going` is read without holding it.
    auto data = store.lock_data();
    if (!data) return std::nullopt;
    for (const auto& entry : (*data)->history) look_at(entry.meta);
    for_each_pinned_item((*data)->pinned, look_at);
    for (const auto& entry : extra) look_at(entry);
    return used;
}

}  // namespace store

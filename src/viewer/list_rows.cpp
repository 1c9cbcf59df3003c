/*
 * Serves list rows by index from one of two stores: rows made ahead, or a shared vector of sources
 * with the picked positions, where each row is built from its source only when at, id or key asks.
 * matched_sources turns a search's matching ids into those positions.
 */
#include "viewer/list_rows.hpp"

#include <unordered_set>

#include "viewer/entry_row.hpp"

namespace viewer {

ListRows::ListRows(std::shared_ptr<const std::vector<RowSource>> sources, std::vector<uint32_t> picks)
    : sources_(std::move(sources)), picks_(std::move(picks)) {
    // Without sources the picks are dropped, so size() counts the made rows and no index reaches a
    // null vector.
    if (!sources_) picks_.clear();
}

ListRow ListRows::at(size_t index) const {
    if (!sources_) return made_[index];
    return source_row((*sources_)[picks_[index]]);
}

const EntryId& ListRows::id(size_t index) const {
    if (!sources_) return made_[index].id;
    return (*sources_)[picks_[index]].meta.id;
}

RowKey ListRows::key(size_t index) const {
    if (!sources_) return made_[index].key();
    const RowSource& source = (*sources_)[picks_[index]];
    return {source_row_kind(source), false, source.meta.id};
}

std::optional<size_t> ListRows::find(const EntryId& wanted) const {
    for (size_t i = 0; i < size(); ++i)
        if (id(i) == wanted) return i;
    return std::nullopt;
}

std::vector<uint32_t> matched_sources(std::span<const RowSource> sources, std::span<const EntryId> matches) {
    std::vector<uint32_t> picks;
    picks.reserve(matches.size());
    size_t next = 0;
    for (uint32_t i = 0; i < sources.size() && next < matches.size(); ++i)
        if (sources[i].meta.id == matches[next]) {
            picks.push_back(i);
            ++next;
        }
    // A match out of order makes the walk stop short of the end; its picks are then discarded and
    // a set test redoes the sources.
    if (next == matches.size()) return picks;

    picks.clear();
    const std::unordered_set<EntryId> matched(matches.begin(), matches.end());
    for (uint32_t i = 0; i < sources.size(); ++i)
        if (matched.contains(sources[i].meta.id)) picks.push_back(i);
    return picks;
}

}  // namespace viewer

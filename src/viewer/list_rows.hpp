#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "viewer/view_rows.hpp"

namespace viewer {

// The rows the list holds: made ahead (a node's rows), or a search's answer
// picked out of the entries it looked at. A picked row is made only when the
// list asks for it, so that an answer of thousands of rows costs the user
// interface their positions and not their texts.
class ListRows {
public:
    ListRows() = default;
    ListRows(std::vector<ListRow> rows) : made_(std::move(rows)) {}
    ListRows(std::initializer_list<ListRow> rows) : made_(rows) {}
    ListRows(std::shared_ptr<const std::vector<RowSource>> sources, std::vector<uint32_t> picks);

    size_t size() const { return sources_ ? picks_.size() : made_.size(); }
    bool empty() const { return size() == 0; }

    // The row at the index (below `size()`), made now for a picked one.
    ListRow at(size_t index) const;
    const EntryId& id(size_t index) const;
    RowKey key(size_t index) const;

    // The first row with the id.
    std::optional<size_t> find(const EntryId& id) const;

private:
    std::vector<ListRow> made_;
    std::shared_ptr<const std::vector<RowSource>> sources_;  // null: the rows are made
    std::vector<uint32_t> picks_;  // indexes into the sources, in list order
};

// The positions of the sources whose id is among the matches, in the
// sources' order. Ids are unique among the sources, and the search answers
// in their order, so one walk along both suffices; matches in another order
// are looked up one by one.
std::vector<uint32_t> matched_sources(std::span<const RowSource> sources, std::span<const EntryId> matches);

}  // namespace viewer

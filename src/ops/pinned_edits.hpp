#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/op_request.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

// The checks and edits of the pinned tree that the requests make, on a copy
// of the tree: a failed check leaves the copy as it was, and a copy left
// unchanged is not written.
namespace ops {

enum class TreeEdit { Changed, Unchanged };
using EditResult = std::expected<TreeEdit, store::StoreOpError>;

// A name or title as stored and compared: the typed text without Unicode
// white space (U+3000 included) at either end.
std::string trimmed_name(std::string_view typed);

// Puts the node (a folder with everything in it) into `destination`,
// directly before `anchor`, or last without one. Moving a node to where it
// stands already changes nothing.
EditResult move_pinned_node(store::PinnedList& tree, const PinnedFolderRef& destination,
                            const std::optional<store::EntryId>& anchor, const store::EntryId& node);

// Swaps the node with its neighbour; the first going up or the last going
// down stays.
EditResult shift_pinned_node(store::PinnedList& tree, store::MoveDirection direction, const store::EntryId& node);

// Appends a new empty folder with the trimmed name and the id given.
EditResult create_pinned_folder(store::PinnedList& tree, std::string_view name, const PinnedFolderRef& parent,
                                const store::EntryId& id);

EditResult rename_pinned_folder(store::PinnedList& tree, std::string_view name, const store::EntryId& folder);

// The title a pinned item gets when it is renamed to an empty text (none
// for an item without text), or the error that kept its text from being read.
using AutomaticTitle =
    std::function<std::expected<std::optional<std::string>, store::StoreOpError>(const store::EntryMeta& item)>;

// The trimmed title, or without one the automatic title. When the item's text
// cannot be read the title stays as it is and the error is the result.
EditResult rename_pinned_item(store::PinnedList& tree, std::string_view title, const store::EntryId& item,
                              const AutomaticTitle& automatic_title);

// The automatic title from the first bytes of an item's Unicode text: its
// first line, at most 60 characters of the first 200 (none when empty).
std::optional<std::string> title_from_text_start(const std::vector<uint8_t>& unicode_text);

}  // namespace ops

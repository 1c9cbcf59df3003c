#pragma once

#include <functional>

#include "ops/op_request.hpp"
#include "ops/op_results.hpp"
#include "ops/ops_context.hpp"
#include "ops/pinned_edits.hpp"

// The requests that change the pinned tree. pinned.toml is written from an
// edited copy before the copy replaces the tree in memory, so a failed write
// leaves both as they were.
namespace ops {

// Copies a history entry into new blob files under a new id and appends it
// to the folder as an item titled after its first line.
OpResult pin_entry(OpsContext& context, const PinnedFolderRef& folder, const store::EntryId& entry);

using PinnedEdit = std::function<EditResult(store::PinnedList& tree)>;

// The edit cycle: inside the store operation with the writers' lock, the
// edit on a copy of the tree, then pinned.toml, then the tree in memory.
// An edit that changes nothing writes nothing.
OpResult edit_pinned_tree(OpsContext& context, const PinnedEdit& edit);

// The automatic title of a pinned item from the start of its first Unicode
// text's blob; none without such a format; the file error when the blob
// cannot be read.
std::expected<std::optional<std::string>, store::StoreOpError> automatic_item_title(const std::filesystem::path& data_dir, const store::EntryMeta& item);

}  // namespace ops

/*
 * Carries out the pinned requests against the store. Each request begins an operation with
 * begin_op_with_deletes and reads what it needs under the data lock or from a snapshot. It asks
 * go_ahead just before its first lasting write and turns every failure into an OpResult through
 * from_store_error. Pinning copies a history entry's formats into new files, while tree edits run
 * a PinnedEdit on a snapshot and then write the pinned index before replacing the store's tree.
 */
#include "ops/pinned_requests.hpp"

#include <algorithm>

#include "store/blob_files.hpp"
#include "store/entry_data.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "store/pinned_commit.hpp"
#include "store/store_open.hpp"
#include "tools/date_time_expansion.hpp"
#include "tools/unicode_text.hpp"

namespace ops {
namespace {

using Kind = store::StoreOpError::Kind;

// Only this much of the text blob is read, which is enough for the preview's limit used by
// title_from_text_start.
constexpr uint64_t kTitleBytes = 800;  // 400 UTF-16 units

}  // namespace

OpResult pin_entry(OpsContext& context, const PinnedFolderRef& folder, const store::EntryId& entry) {
    auto op = store::begin_op_with_deletes(context.store);
    if (!op) return from_store_error(op.error());
    std::optional<store::EntryLookup> lookup;
    // The folder and the entry are looked up under one data lock, which is released at the closing
    // brace before any blob is read.
    bool folder_exists = true;
    {
        auto data = context.store->lock_data();
        if (!data) return from_store_error(data.error());
        folder_exists = store::folder_children((*data)->pinned, folder) != nullptr;
        lookup = store::lookup_history_entry(**data, entry);
    }
    // When both are gone, the missing entry is reported rather than the missing folder.
    if (!lookup) return from_store_error(store::StoreOpError::of(Kind::ItemNotFound));
    if (!folder_exists) return from_store_error(store::StoreOpError::of(Kind::FolderNotFound));

    // The writers' lock is held: the blobs are read and written directly,
    // never through the store's operations, which would take it again.
    auto loaded = store::load_entry_formats(std::move(*lookup));
    if (!loaded) return from_store_error(store::StoreOpError::store(loaded.error()));
    if (!*loaded) return from_store_error(store::StoreOpError::of(Kind::NoFormats));
    if (!go_ahead(context)) return withdrawn();
    // New files under a new id: deleting the history entry or the pinned
    // item later never touches the other's files.
    auto item = store::write_new_item(context.store->data_dir(), store::new_item_with_id(std::move((*loaded)->formats)));
    if (!item) return from_store_error(store::StoreOpError::store(item.error()));
    // The pinned copy takes its preview's first line as its title, or stays untitled when it has
    // no preview.
    item->title = item->preview ? text::first_line_title(*item->preview) : std::nullopt;
    if (auto committed = store::commit_new_pinned_item(*context.store, op->pending, std::move(*item), folder);
        !committed) {
        return from_store_error(committed.error());
    }
    return std::nullopt;
}

OpResult edit_pinned_tree(OpsContext& context, const PinnedEdit& edit) {
    auto op = store::begin_op_with_deletes(context.store);
    if (!op) return from_store_error(op.error());
    auto tree = store::snapshot_pinned(*context.store);
    if (!tree) return from_store_error(tree.error());
    const auto edited = edit(*tree);
    if (!edited) return from_store_error(edited.error());
    // An edit that changed nothing writes nothing and reports nothing.
    if (*edited == TreeEdit::Unchanged) return std::nullopt;
    if (!go_ahead(context)) return withdrawn();
    // The index file is saved before the in-memory tree is replaced, so a failed save leaves the
    // store's tree as it was.
    if (auto saved = store::save_pinned_index(context.store->data_dir(), *tree); !saved)
        return from_store_error(store::StoreOpError::store(saved.error()));
    if (auto replaced = store::replace_pinned(*context.store, std::move(*tree)); !replaced)
        return from_store_error(replaced.error());
    return std::nullopt;
}

std::expected<std::optional<std::string>, store::StoreOpError> automatic_item_title(
    const std::filesystem::path& data_dir, const store::EntryMeta& item) {
    const auto text = std::ranges::find(item.formats, text::kUnicodeTextFormat, &store::FormatMeta::format_name);
    // An item without a Unicode text format has no automatic title, and this is not an error.
    if (text == item.formats.end()) return std::nullopt;
    const auto start = store::read_blob(data_dir, text->blob, kTitleBytes);
    if (!start) return std::unexpected(store::StoreOpError::store(start.error()));
    return title_from_text_start(*start);
}

}  // namespace ops

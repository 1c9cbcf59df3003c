#include "ops/removal_requests.hpp"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "clipboard/write_error.hpp"
#include "clipboard/write_formats.hpp"
#include "ops/image_jobs.hpp"
#include "ops/op_outcome.hpp"
#include "ops/temp_folder.hpp"
#include "store/blob_references.hpp"
#include "store/data_check_repair.hpp"
#include "store/data_check_scan.hpp"
#include "store/index_files.hpp"
#include "store/removal.hpp"
#include "store/retention.hpp"
#include "store/store_open.hpp"

namespace ops {
namespace {

using Kind = store::StoreOpError::Kind;

// The entries are out of memory already: history.toml next, then their
// files. An index that cannot be written leaves them pending, and the files
// wait for the next operation's retry.
OpResult finish_removal(OpsContext& context, store::OpWithDeletes& op, std::vector<store::HistoryEntry> removed) {
    if (removed.empty()) return std::nullopt;
    auto snapshot = store::snapshot_history_if_persisted(*context.store);
    if (!snapshot) return from_store_error(snapshot.error());
    if (auto done = store::finish_entry_removal(*context.store, op.pending, std::move(removed), std::move(*snapshot));
        !done) {
        return from_store_error(store::StoreOpError::wrapping(Kind::HistoryWriteFailedRemoved, done.error()));
    }
    return std::nullopt;
}

// Takes entries out of the history under the data lock; `take` counts the
// change when it makes one.
template <typename Take>
OpResult remove_from_history(OpsContext& context, Take&& take) {
    auto op = store::begin_op_with_deletes(context.store);
    if (!op) return from_store_error(op.error());
    std::vector<store::HistoryEntry> removed;
    {
        auto data = context.store->lock_data();
        if (!data) return from_store_error(data.error());
        // Under the data lock, as the end's last save looks at the history:
        // the change is in that save exactly when the request was not named
        // as undone.
        if (!go_ahead(context)) return withdrawn();
        removed = take(**data);
    }
    return finish_removal(context, *op, std::move(removed));
}

}  // namespace

OpResult delete_pinned_node(OpsContext& context, const store::EntryId& id) {
    auto op = store::begin_op_with_deletes(context.store);
    if (!op) return from_store_error(op.error());
    auto tree = store::snapshot_pinned(*context.store);
    if (!tree) return from_store_error(tree.error());
    auto removed = store::remove_pinned_node(*tree, id);
    if (!removed) return std::nullopt;
    if (!go_ahead(context)) return withdrawn();
    if (auto saved = store::save_pinned_index(context.store->data_dir(), *tree); !saved)
        return from_store_error(store::StoreOpError::store(saved.error()));
    if (auto replaced = store::replace_pinned(*context.store, std::move(*tree)); !replaced)
        return from_store_error(replaced.error());

    std::vector<store::EntryMeta> items;
    store::collect_pinned_items(*removed, items);
    // Entries whose history.toml rewrite is pending are still named there.
    store::delete_unreferenced_blobs(context.store->data_dir(), items,
                                     store::referenced_blobs_in_memory(*context.store, *op->pending));
    return std::nullopt;
}

OpResult delete_history_entry(OpsContext& context, const store::EntryId& id) {
    return remove_from_history(context, [&](store::StoreData& data) {
        std::vector<store::HistoryEntry> removed;
        if (auto entry = store::remove_history_entry(data, id)) removed.push_back(std::move(*entry));
        return removed;
    });
}

OpResult clear_history(OpsContext& context) {
    std::vector<store::EntryId> cleared;
    auto result = remove_from_history(context, [&](store::StoreData& data) {
        for (const auto& entry : data.history) cleared.push_back(entry.meta.id);
        std::vector<store::HistoryEntry> removed(std::make_move_iterator(data.history.begin()),
                                                 std::make_move_iterator(data.history.end()));
        data.history.clear();
        // Counted even when it was empty: the viewer refreshes all the same.
        ++data.revision;
        return removed;
    });
    // Pictures opened or exported from the history are copies of it; those of
    // pinned items stay until the end of the run. A picture still on its way
    // to the program that shows it is left until then too. A refused folder
    // never received any.
    if (!context.pictures) return result;
    if (context.image_jobs) {
        const auto still_opening = wait_for_image_jobs(*context.image_jobs, kImageJobsWait, cleared);
        std::erase_if(cleared,
                      [&](const store::EntryId& id) { return std::ranges::find(still_opening, id) != still_opening.end(); });
    }
    remove_picture_copies(*context.pictures, cleared);
    return result;
}

OpResult trim_history(OpsContext& context) {
    const auto settings = context.config->read([](const config::Config& c) { return c.history; });
    return remove_from_history(context, [&](store::StoreData& data) {
        auto removed = store::trim_history(data.history, settings);
        if (!removed.empty()) ++data.revision;
        return removed;
    });
}

OpResult wipe_clipboard(OpsContext& context) {
    // No store data changes, but a shut-down waits for it all the same.
    auto op = store::begin_op(context.store);
    if (!op) return from_store_error(op.error());
    const auto emptied =
        clipboard::write_formats_if(*context.clipboard_window, {}, false, context.ledger.get());
    if (!emptied) return failed(clipboard::clipboard_write_error_text(emptied.error()));
    if (!*emptied) return withdrawn();
    return std::nullopt;
}

OpResult scan_data(OpsContext& context) {
    auto report = [&]() -> std::expected<store::DataCheckReport, store::StoreOpError> {
        auto op = store::begin_op_with_deletes(context.store);
        if (!op) return std::unexpected(op.error());
        return store::scan_data(*context.store, *op->pending);
    }();
    if (!report) return from_store_error(report.error());
    if (!go_ahead(context)) return withdrawn();
    app::post_notice(context.notices, app::DataCheckResult{std::move(*report)});
    return std::nullopt;
}

OpResult repair_data(OpsContext& context, const store::DataCheckReport& report) {
    auto repaired =
        store::repair_data(context.store, report, [&] { return app::go_ahead_with_account(context.ledger.get()); });
    if (!repaired) return from_store_error(repaired.error());
    // Only the end of the program stops a repair: it names what was left.
    if (repaired->stopped && context.ledger && context.ledger->cut_short(repair_cut_short_text(*repaired)))
        return std::nullopt;
    app::post_notice(context.notices, app::DataDeleteResult{std::move(*repaired)});
    return std::nullopt;
}

}  // namespace ops

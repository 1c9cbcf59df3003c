#include "clipboard/capture_store.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "clipboard/capture_rules.hpp"
#include "clipboard/capture_sound.hpp"
#include "store/blob_files.hpp"
#include "store/entry_rules.hpp"
#include "store/index_files.hpp"
#include "store/new_item_write.hpp"
#include "store/removal.hpp"
#include "store/retention.hpp"
#include "store/store_open.hpp"
#include "tools/format_names.hpp"
#include "utf/stderr_line.hpp"

namespace clipboard {

namespace {

using store::StoreOpError;

// Writes the formats whose filter row says `save` as blob files, numbered by
// their place among all captured formats, and records them in `meta`. What
// is not saved is handed back, to stay in memory. On a failed write every
// file of this capture is deleted again.
std::expected<std::vector<store::StoredFormat>, store::StoreError> write_saved_formats(
    const std::filesystem::path& data_dir, const config::Config& settings, store::NewItem& copy,
    store::EntryMeta& meta) {
    std::vector<std::string> written;
    std::vector<store::StoredFormat> kept;
    for (size_t n = 0; n < copy.formats.size(); ++n) {
        store::StoredFormat& format = copy.formats[n];
        if (!format_rule(settings, format.format_name).save) {
            kept.push_back(std::move(format));
            continue;
        }
        auto row = store::write_format_blob(data_dir, copy.id, n, format, written);
        if (!row) {
            store::remove_blobs_quietly(data_dir, written);
            return std::unexpected(std::move(row.error()));
        }
        meta.formats.push_back(std::move(*row));
    }
    return kept;
}

std::vector<std::string> blob_names(const store::EntryMeta& meta) {
    std::vector<std::string> names;
    for (const auto& f : meta.formats) {
        names.push_back(f.blob);
        if (f.thumb) names.push_back(*f.thumb);
    }
    return names;
}

StoreOpError index_write_failed(store::StoreError error) {
    return StoreOpError::wrapping(StoreOpError::Kind::HistoryWriteFailedKept, std::move(error));
}

}  // namespace

std::expected<void, StoreOpError> store_capture(const std::shared_ptr<store::Store>& store, store::NewItem copy,
                                                app::WorkLedger* ledger) {
    auto op = store::begin_op_with_deletes(store);
    if (!op) return std::unexpected(op.error());
    const config::Config settings = store->config().snapshot();
    const bool persist = store->persist_history();

    store::HistoryEntry entry;
    entry.meta.id = copy.id;
    entry.meta.modified = store::modified_from_file_time(copy.created);
    entry.meta.hash = store::entry_hash(copy.formats);
    if (!persist) {
        entry.meta.preview = store::entry_preview(copy.formats);
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(std::move(copy.formats));
    } else {
        // Every CF_UNICODETEXT has the same filter row, so the first one is
        // the first saved one exactly when that row says save.
        if (format_rule(settings, text::kUnicodeTextFormat).save) entry.meta.preview = store::entry_preview(copy.formats);
        auto kept = write_saved_formats(store->data_dir(), settings, copy, entry.meta);
        if (!kept) return std::unexpected(StoreOpError::store(std::move(kept.error())));
        entry.data = std::make_shared<const std::vector<store::StoredFormat>>(std::move(*kept));
    }

    std::vector<store::HistoryEntry> removed;
    std::optional<std::vector<store::EntryMeta>> snapshot;
    auto& pieces = store->history_index_pieces(op->pending);
    bool write_index = false;
    uint64_t revision = 0;
    {
        auto data = store->lock_data();
        // The entry never reaches the history, so its files must not stay.
        if (!data) {
            store::remove_blobs_quietly(store->data_dir(), blob_names(entry.meta));
            return std::unexpected(data.error());
        }
        // Committed under the data lock: the end's last save, which looks at
        // the history under the same lock, holds the copy exactly when it was
        // not named as lost.
        if (!app::go_ahead(ledger)) {
            store::remove_blobs_quietly(store->data_dir(), blob_names(entry.meta));
            return std::unexpected(StoreOpError::of(StoreOpError::Kind::Closed));
        }
        auto& history = (*data)->history;
        const bool pieces_current = persist && pieces.current((*data)->revision);
        if (auto older = take_overlapping(history, entry.meta.hash, settings.history.overlap_check)) {
            removed.push_back(std::move(*older));
        }
        history.push_front(std::move(entry));
        for (auto& cut : store::trim_history(history, settings.history)) removed.push_back(std::move(cut));
        revision = ++(*data)->revision;
        write_index = persist && (!removed.empty() || settings.history.save_on_change);
        // The index text follows this change by itself when nothing else has
        // changed the history since the last capture; otherwise it is formed
        // again from the whole history, copied out here.
        const bool followed = pieces_current && pieces.follow(history, revision);
        if (write_index && !followed) snapshot = store::snapshot_history(**data);
    }
    if (snapshot) pieces.rebuild(*snapshot, revision);

    if (settings.history.sound_on_add) play_capture_sound(settings.history.sound_file);

    if (!removed.empty()) {
        auto done = write_index ? store::finish_written_removal(*store, op->pending, std::move(removed),
                                                                store::save_history_index_pieces(store->data_dir(), pieces))
                                : store::finish_entry_removal(*store, op->pending, std::move(removed), std::nullopt);
        if (!done) return std::unexpected(index_write_failed(std::move(done.error())));
    } else if (write_index) {
        if (auto saved = store::save_history_index_pieces(store->data_dir(), pieces); !saved) {
            utf::write_stderr_line(fmt::format("履歴インデックスの保存に失敗: {}", store::display(saved.error())));
            return std::unexpected(index_write_failed(std::move(saved.error())));
        }
    }
    return {};
}

}  // namespace clipboard

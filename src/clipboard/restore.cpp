/*
 * Restores the newest history entry at start-up. It first finds the newest entry's id under the
 * data lock, then loads that entry's formats through one store operation. It then holds a second
 * operation across the clipboard work, opens the clipboard with the watcher window and writes only
 * if the clipboard is still empty. The closing sequence number becomes the window's own. Load
 * failures other than a closing store, and write failures, go to standard error; every other stop
 * returns false without a message.
 */
#include "clipboard/restore.hpp"

#include <optional>
#include <vector>

#include <fmt/format.h>

#include "clipboard/clipboard_guard.hpp"
#include "clipboard/write_formats.hpp"
#include "store/store_open.hpp"
#include "utf/stderr_line.hpp"

namespace clipboard {

namespace {

// The front of the history is taken as the newest entry; a failed lock or an empty history gives
// nothing.
std::optional<store::EntryId> newest_entry(store::Store& store) {
    auto data = store.lock_data();
    if (!data || (*data)->history.empty()) return std::nullopt;
    return (*data)->history.front().meta.id;
}

void report_load_failure(const store::StoreOpError& error) {
    if (error.kind == store::StoreOpError::Kind::Closed) return;
    utf::write_stderr_line(fmt::format("起動時のクリップボード復元の読み込みに失敗: {}", store::display(error)));
}

void report_write_failure(const ClipboardWriteError& error) {
    utf::write_stderr_line(fmt::format("起動時のクリップボード復元に失敗: {}", error));
}

std::optional<std::vector<store::StoredFormat>> load_newest(const std::shared_ptr<store::Store>& store,
                                                            const store::EntryId& id) {
    auto op = store::begin_op(store);
    if (!op) {
        report_load_failure(op.error());
        return std::nullopt;
    }
    auto loaded = store::get_entry(*store, *op, id, false);
    if (!loaded) {
        report_load_failure(loaded.error());
        return std::nullopt;
    }
    return std::move(loaded->formats);
}

}  // namespace

bool restore_at_startup(const std::shared_ptr<store::Store>& store, ClipboardWindow& window) {
    const auto id = newest_entry(*store);
    if (!id) return false;
    const auto formats = load_newest(store, *id);
    if (!formats) return false;

    // Closing the store waits until the clipboard work is done.
    auto op = store::begin_op(store);
    if (!op) return false;
    std::optional<ClipboardWriteError> failed;
    {
        // The write error is kept in `failed` and reported only after this block, once the guard
        // has gone out of scope.
        auto guard = open_clipboard(window.window);
        if (!guard) {
            report_write_failure(guard.error());
            return false;
        }
        // Another program filled the clipboard since start-up looked.
        if (::CountClipboardFormats() != 0) return false;
        if (auto put = put_formats(*guard, *formats); !put) {
            failed = put.error();
        } else if (const auto sequence = close_clipboard(*guard); sequence && *sequence != 0) {
            // A zero sequence number is not recorded, so the own sequence keeps its earlier value.
            window.own_sequence.exchange(*sequence);
        }
    }
    if (failed) {
        report_write_failure(*failed);
        return false;
    }
    return true;
}

}  // namespace clipboard

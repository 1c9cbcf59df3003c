#pragma once

#include <expected>
#include <functional>
#include <vector>

#include "clipboard/clipboard_window.hpp"
#include "clipboard/write_error.hpp"
#include "config/shared_config.hpp"
#include "ops/op_request.hpp"
#include "ops/op_results.hpp"
#include "ops/ops_context.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"
#include "tools/text_tools.hpp"

// Putting an entry, or what a text tool makes of it, on the clipboard. The
// store operation lasts until the clipboard is written, so closing the store
// waits for a send in flight.
namespace ops {

// The entry's formats, loaded inside a store operation that the caller keeps.
struct EntryInOp {
    store::OpGuard guard;
    std::vector<store::StoredFormat> formats;
};

// Nothing to report for a store that is closing; the store's text otherwise.
std::expected<EntryInOp, store::OpOutcome> load_entry_in_op(OpsContext& context, EntrySource source,
                                                            const store::EntryId& id);

// What sending reads of the settings, copied under their read lock.
struct SendSettings {
    bool delete_on_send = false;
    text::TextToolsConfig tools;
};
SendSettings read_send_settings(const config::SharedConfig& config);

// Writes an entry's formats as every send does (the viewer's and the pop-up
// menu's): a pinned item's "%d" and "%t" expanded when the settings ask for
// it, the write counted as the program's own while delete_on_send is on.
// As a piece of work in `ledger`: false when it gave up or the end said no
// and the clipboard was left as it was.
std::expected<bool, clipboard::ClipboardWriteError> write_entry_formats_if(
    clipboard::ClipboardWindow& window, std::vector<store::StoredFormat> formats, bool pinned,
    const SendSettings& settings, app::WorkLedger* ledger);

// Every format (only the Unicode text ones with `text_only`); a pinned item's
// "%d" and "%t" expanded when the settings ask for it. The write counts as
// the program's own while delete_on_send is on, so it is not captured again.
OpResult send_entry(OpsContext& context, EntrySource source, const store::EntryId& id, bool text_only);

// The entry's first Unicode text converted by the tool, as the only format.
// Not recorded as the program's own write: the result becomes a new entry.
OpResult convert_entry_text(OpsContext& context, EntrySource source, text::TextTool tool, const store::EntryId& id);

}  // namespace ops

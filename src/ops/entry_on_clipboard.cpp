/*
 * Puts a stored entry, or a text tool's conversion of it, on the clipboard. load_entry_in_op opens
 * a store operation, loads the formats and keeps the operation's guard with them. Because the
 * guard lives until the write returns, the store operation covers the clipboard write. outcome_of
 * maps the write's result: an error gives its text, a refusal gives withdrawn, and success gives
 * nothing to report.
 */
#include "ops/entry_on_clipboard.hpp"

#include <algorithm>
#include <utility>

#include "clipboard/write_error.hpp"
#include "clipboard/write_formats.hpp"
#include "store/entry_rules.hpp"
#include "store/store_open.hpp"
#include "tools/date_time_format.hpp"
#include "tools/format_names.hpp"
#include "tools/unicode_text.hpp"

namespace ops {
namespace {

// The end of the program may stop the request while it waits for the
// clipboard: nothing is written then.
OpResult outcome_of(const std::expected<bool, clipboard::ClipboardWriteError>& written) {
    // Three cases: a write error becomes a failure with its text, false (the write was given up or
    // refused) becomes withdrawn, and true means done.
    if (!written) return failed(clipboard::clipboard_write_error_text(written.error()));
    if (!*written) return withdrawn();
    return std::nullopt;
}

}  // namespace

std::expected<EntryInOp, store::OpOutcome> load_entry_in_op(OpsContext& context, EntrySource source,
                                                            const store::EntryId& id) {
    auto op = store::begin_op(context.store);
    if (!op) return std::unexpected(store::describe_op_result(op.error()));
    // The last argument selects the pinned list instead of the history.
    auto loaded = store::get_entry(*context.store, *op, id, source == EntrySource::Pinned);
    if (!loaded) return std::unexpected(store::describe_op_result(loaded.error()));
    // The operation's guard moves into the result, so the operation stays open until the caller
    // drops EntryInOp.
    return EntryInOp{std::move(*op), std::move(loaded->formats)};
}

SendSettings read_send_settings(const config::SharedConfig& config) {
    return config.read([](const config::Config& c) { return SendSettings{c.history.delete_on_send, c.tools.text}; });
}

std::expected<bool, clipboard::ClipboardWriteError> write_entry_formats_if(
    clipboard::ClipboardWindow& window, std::vector<store::StoredFormat> formats, bool pinned,
    const SendSettings& settings, app::WorkLedger* ledger) {
    if (pinned) formats = text::expand_date_time(std::move(formats), settings.tools);
    return clipboard::write_formats_if(window, formats, settings.delete_on_send, ledger);
}

OpResult send_entry(OpsContext& context, EntrySource source, const store::EntryId& id, bool text_only) {
    auto entry = load_entry_in_op(context, source, id);
    if (!entry) return entry.error();
    // Only the formats are moved out; `entry`, which holds the guard, stays alive until the
    // return, after the write.
    auto formats = std::move(entry->formats);
    // When text-only leaves no format to send, the request ends quietly with nothing written.
    if (text_only && !store::keep_text_formats_only(formats)) return std::nullopt;

    return outcome_of(write_entry_formats_if(*context.clipboard_window, std::move(formats),
                                             source == EntrySource::Pinned, read_send_settings(*context.config),
                                             context.ledger.get()));
}

OpResult convert_entry_text(OpsContext& context, EntrySource source, text::TextTool tool, const store::EntryId& id) {
    auto entry = load_entry_in_op(context, source, id);
    if (!entry) return entry.error();
    // Takes the first format whose name is the Unicode text format; other formats are not sent.
    const auto found = std::ranges::find(entry->formats, text::kUnicodeTextFormat, &store::StoredFormat::format_name);
    if (found == entry->formats.end()) return std::nullopt;

    const auto tools = context.config->read([](const config::Config& c) { return c.tools.text; });
    // The stored UTF-16 bytes become a string for the tool, and the tool's output is turned back
    // into Unicode text for the single format.
    const std::string converted = text::apply_text_tool(tool, text::unicodetext_to_string(found->data), tools);
    const std::vector<store::StoredFormat> result{
        {std::string(text::kUnicodeTextFormat), text::string_to_unicodetext(converted), text::kUnicodeTextFormatId}};
    // The false flag leaves the write unmarked as the program's own, so the capture records the
    // result.
    return outcome_of(
        clipboard::write_formats_if(*context.clipboard_window, result, false, context.ledger.get()));
}

}  // namespace ops

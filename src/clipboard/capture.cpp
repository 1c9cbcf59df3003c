/*
 * Takes one clipboard copy into the store and turns store failures into notices that each class of
 * failure posts only once.
 */
#include "clipboard/capture.hpp"

#include <fmt/format.h>

#include "clipboard/capture_read.hpp"
#include "clipboard/capture_store.hpp"

namespace clipboard {

void capture_clipboard(const config::Config& config, ClipboardWindow& window,
                       const std::shared_ptr<store::Store>& store, CaptureNotices& notices,
                       const app::WakeCallback& wake, app::WorkLedger* ledger) {
    auto read = read_clipboard_copy(config, window);
    // Over the limit: a notice is posted, nothing is stored and nobody is woken.
    if (const auto* over = std::get_if<OverLimit>(&read)) {
        post_capture_notice(notices, *over);
        return;
    }
    auto* copy = std::get_if<store::NewItem>(&read);
    // Any other read result stores nothing and wakes nobody.
    if (!copy) return;

    if (auto stored = store_capture(store, std::move(*copy), ledger); !stored) {
        report_capture_store_failure(notices, stored.error());
    }
    // The wake also follows a failed store, not only a stored entry.
    if (wake) wake();
}

void report_capture_store_failure(CaptureNotices& notices, const store::StoreOpError& error) {
    using Kind = store::StoreOpError::Kind;
    // Each failure class has its own flag in notices, so each posts at most one notice; Closed
    // stays silent.
    switch (error.kind) {
    case Kind::Closed:
        return;
    case Kind::Halted:
        report_capture_failure_once(notices.sink, notices.reported_halted, app::ActionKind::CaptureClipboard,
                                    store::display(error));
        return;
    case Kind::HistoryWriteFailedKept:
        report_capture_failure_once(
            notices.sink, notices.reported_index_write, app::ActionKind::WriteCaptured,
            fmt::format("項目は履歴に入っています。あとで書き直します（{}）",
                        error.error ? store::display(*error.error) : std::string()));
        return;
    default:
        report_capture_failure_once(notices.sink, notices.reported_other, app::ActionKind::CaptureClipboard,
                                    store::display(error));
        return;
    }
}

}  // namespace clipboard

/*
 * Turns capture problems into user notices and keeps repeated failures of one kind out of the
 * notices. A limit overrun and a stopped watch each post a notice; repeated store failures after
 * the first go only to standard error.
 */
#include "clipboard/capture_notices.hpp"

#include <fmt/format.h>

#include "clipboard/size_text.hpp"
#include "runtime/data_folder.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/system_error.hpp"

namespace clipboard {

namespace {

std::string watching_stopped_detail(const std::expected<void, win::SystemError>& turned_off) {
    // The text depends on whether stopping the watch succeeded, and both versions point to
    // panic.log in the program's folder.
    const std::string first =
        turned_off ? std::string("クリップボードの監視を止めました。トレイのメニューか設定画面の「OK」でオンに戻せます"
                                 "（次の起動では設定どおりに監視します）。")
                   : fmt::format("クリップボードの監視を止められませんでした（{}）。", turned_off.error().hresult_text());
    const auto log = app::exe_folder() / L"panic.log";
    return fmt::format("{}\n詳しい記録: {}", first, utf::narrow(log.wstring()));
}

}  // namespace

void post_capture_notice(CaptureNotices& notices, const CaptureProblem& problem) {
    if (const auto* over = std::get_if<OverLimit>(&problem)) {
        app::post_notice(notices.sink,
                         app::ActionFailed{app::ActionKind::CaptureClipboard, over_limit_detail(over->total, over->limit)});
    } else {
        const auto& stopped = std::get<WatchingStopped>(problem);
        app::post_notice(notices.sink,
                         app::ActionFailed{app::ActionKind::CaptureCrashed, watching_stopped_detail(stopped.turned_off)});
    }
}

void report_capture_failure_once(const app::NoticeSink& sink, std::atomic<bool>& reported, app::ActionKind kind,
                                 std::string detail) {
    app::ActionFailed notice{kind, std::move(detail)};
    // exchange returns the old value, so only the first call posts the notice; every later call
    // writes the same text to standard error instead.
    if (!reported.exchange(true)) {
        app::post_notice(sink, std::move(notice));
    } else {
        utf::write_stderr_line(app::fmt_action_failed(notice));
    }
}

}  // namespace clipboard

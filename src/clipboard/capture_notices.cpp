#include "clipboard/capture_notices.hpp"

#include <fmt/format.h>

#include "app/data_folder.hpp"
#include "win/stderr_line.hpp"
#include "clipboard/size_text.hpp"
#include "win/error_text.hpp"
#include "win/wide.hpp"

namespace clipboard {

namespace {

std::string watching_stopped_detail(int32_t code) {
    const std::string first =
        code == 0 ? std::string("クリップボードの監視を止めました。トレイのメニューか設定画面の「OK」でオンに戻せます"
                                "（次の起動では設定どおりに監視します）。")
                  : fmt::format("クリップボードの監視を止められませんでした（{}）。", win::hresult_text(code));
    const auto log = app::exe_folder() / L"panic.log";
    return fmt::format("{}\n詳しい記録: {}", first, win::narrow(log.wstring()));
}

}  // namespace

void post_capture_notice(CaptureNotices& notices, const CaptureProblem& problem) {
    if (const auto* over = std::get_if<OverLimit>(&problem)) {
        app::post_notice(notices.sink,
                         app::ActionFailed{app::ActionKind::CaptureClipboard, over_limit_detail(over->total, over->limit)});
    } else {
        const auto& stopped = std::get<WatchingStopped>(problem);
        app::post_notice(notices.sink,
                         app::ActionFailed{app::ActionKind::CaptureCrashed, watching_stopped_detail(stopped.code)});
    }
}

void report_capture_failure_once(const app::NoticeSink& sink, std::atomic<bool>& reported, app::ActionKind kind,
                                 std::string detail) {
    app::ActionFailed notice{kind, std::move(detail)};
    if (!reported.exchange(true)) {
        app::post_notice(sink, std::move(notice));
    } else {
        win::write_stderr_line(app::fmt_action_failed(notice));
    }
}

}  // namespace clipboard

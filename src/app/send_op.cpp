/*
 * Starts the actions worker and hands it requests. start_actions_worker stores the worker's
 * channel, thread, ledger and pictures in the App. send_op puts each request on that channel. When
 * a send fails because the channel is closed, tell_worker_gone turns the request's kind into a
 * failed-action notice that is posted once through the notice sink.
 */
#include "app/send_op.hpp"

#include <utility>

#include <fmt/format.h>

#include "ops/actions_worker.hpp"
#include "runtime/message_box.hpp"
#include "utf/stderr_line.hpp"

namespace app {

namespace {

// Without this, every later send, pin or delete would vanish for the rest
// of the run with nothing to show for it.
void tell_worker_gone(App& app, ops::OpKind kind) {
    ActionFailed notice{ops::failure_action(kind),
                        "ビューアの操作（送る・変換・ピン留めなど）のスレッドが止まったため、この操作はもう行えません。"
                        "TAVIN を起動し直してください"};
    // Once the notice has been posted, or when there is no sink to post to, the text only reaches
    // standard error.
    if (app.ops_gone_told || !app.notice_sink) {
        utf::write_stderr_line(fmt_action_failed(notice));
        return;
    }
    app.ops_gone_told = true;
    post_notice(*app.notice_sink, std::move(notice));
}

}  // namespace

void start_actions_worker(App& app, std::shared_ptr<clipboard::ClipboardWindow> clipboard_window, NoticeSink sink) {
    auto started =
        ops::start_actions_worker(ops::make_ops_context(app.store, app.config, std::move(clipboard_window), std::move(sink)));
    if (!started) {
        show_error_box(fmt::format(
            "ビューアの操作（送る・変換・ピン留めなど）のスレッドを作れないため、これらの操作は使えません。\n\n{}",
            started.error().hresult_text()));
        return;
    }
    app.ops_sender.emplace(std::move(started->requests));
    app.ops_thread.emplace(std::move(started->thread));
    app.ops_ledger = std::move(started->ledger);
    app.pictures = std::move(started->pictures);
}

bool send_op(App& app, ops::OpRequest request) {
    if (app.closing || !app.ops_sender) return false;
    // The kind is read before the request is moved into send, because the failure notice still
    // needs it afterwards.
    const ops::OpKind kind = ops::op_kind(request);
    if (app.ops_sender->send(std::move(request))) return true;
    tell_worker_gone(app, kind);
    return false;
}

}  // namespace app

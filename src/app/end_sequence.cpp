#include "app/end_sequence.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "runtime/data_folder.hpp"
#include "runtime/message_box.hpp"
#include "runtime/notice.hpp"
#include "runtime/shutdown_log.hpp"
#include "runtime/window_thread.hpp"
#include "store/poison_lock.hpp"
#include "store/store_open.hpp"

namespace app {

namespace {

void move_earlier(std::optional<EndClock::time_point>& deadline, EndClock::time_point wanted) {
    if (!deadline || wanted < *deadline) deadline = wanted;
}

std::string not_done(ActionKind piece) { return fmt_action_failed(ActionFailed{piece, "終了までに行えませんでした"}); }

std::optional<Thread>* capture_thread(App& app) {
    if (!app.background || !app.background->watcher.capture_thread) return nullptr;
    return &app.background->watcher.capture_thread;
}

WorkLedger* capture_ledger(App& app) {
    return app.background ? app.background->watcher.capture_ledger.get() : nullptr;
}

// Nothing new is taken: the actions worker's channel is closed (what it
// holds stays reachable, to be taken back), and the capture worker is told
// to capture at once what waits in its quiet period and end.
void stop_taking_work(App& app) {
    if (app.ops_sender) {
        app.ops_backlog = app.ops_sender->backlog();
        app.ops_sender.reset();
    }
    if (app.background) ask_capture_to_finish(app.background->watcher);
}

// Waits until the workers (those `wanted`) have ended or the deadline has
// passed. The App is looked at afresh after every step: a session end
// served meanwhile may have collected a thread or moved the deadline.
template <typename Deadline, typename Wanted>
void wait_for_workers(App& app, Deadline deadline, Wanted wanted) {
    for (;;) {
        std::vector<std::optional<Thread>*> slots;
        if (app.ops_thread && wanted(false)) slots.push_back(&app.ops_thread);
        if (auto* capture = capture_thread(app); capture && wanted(true)) slots.push_back(capture);
        if (slots.empty()) return;
        std::vector<HANDLE> handles;
        for (auto* slot : slots) handles.push_back((*slot)->handle());
        const WaitStep step = wait_step(handles, deadline());
        switch (step.kind) {
        case WaitStep::Kind::Signalled:
            (*slots[step.index])->join();
            slots[step.index]->reset();
            break;
        case WaitStep::Kind::Again:
            break;
        case WaitStep::Kind::TimedOut:
        case WaitStep::Kind::Failed:
            return;
        }
    }
}

void name_all(const std::vector<std::string>& lines) {
    for (const auto& line : lines) record_unfinished(line);
}

// At the work deadline, or once both workers are done: from here on no piece
// of work begins or reaches its first lasting effect. What was under way
// without having reached it, and every request still queued (taken back),
// is named now; it will never be carried out.
void stop_workers(App& app) {
    if (app.ending.stopped) return;
    app.ending.stopped = true;
    std::vector<std::string> named;
    if (app.ops_ledger) {
        const auto standing = app.ops_ledger->stop();
        if (standing.uncommitted) {
            named.push_back(not_done(*standing.uncommitted));
            app.ending.ops_stuck = true;
        }
    }
    if (app.ops_backlog) {
        for (const auto& request : app.ops_backlog->take_all())
            named.push_back(not_done(ops::failure_action(ops::op_kind(request))));
    }
    if (auto* ledger = capture_ledger(app)) {
        if (const auto standing = ledger->stop(); standing.uncommitted) {
            named.push_back(not_done(*standing.uncommitted));
            app.ending.capture_stuck = true;
        }
    }
    // No operation begins any more either, so a piece that goes on towards
    // the change it may no longer make does not take the writers' lock
    // meanwhile (the save would wait for it).
    (void)app.store->close_gate_and_wait(EndClock::now());
    name_all(named);
}

// What a worker took after it was stopped and so dropped. A worker that
// was in a piece it will never carry out may be stuck there, so it is not
// waited for; the others take no more than the rest of the deadline.
void name_dropped(App& app) {
    wait_for_workers(
        app, [&] { return *app.ending.until; },
        [&](bool capture) { return capture ? !app.ending.capture_stuck : !app.ending.ops_stuck; });
    if (app.ending.named_dropped) return;
    app.ending.named_dropped = true;
    std::vector<std::string> named;
    if (app.ops_ledger)
        for (const auto piece : app.ops_ledger->take_dropped()) named.push_back(not_done(piece));
    if (auto* ledger = capture_ledger(app))
        for (const auto piece : ledger->take_dropped()) named.push_back(not_done(piece));
    name_all(named);
}

void report_save_failure(EndKind kind, const std::string& error) {
    switch (kind) {
    case EndKind::Quit: {
        const auto text = fmt::format("終了時に履歴を保存できませんでした。\n\n{}", error);
        append_shutdown_log(exe_folder(), text);
        show_error_box(text);
        return;
    }
    case EndKind::SessionEnd:
        record_unfinished(fmt::format("セッション終了時の終了処理が完了しませんでした: {}", error));
        return;
    case EndKind::Fault:
        record_unfinished(fmt::format("異常終了の前に履歴を保存できませんでした: {}", error));
        return;
    }
}

// The failure's text, if the history could not be saved.
std::optional<std::string> save_history(App& app) {
    // After a fault, a store lock held further up this thread's stack may
    // guard data that the fault left half changed.
    if (store::lock_order::holds_any()) return "保存中のデータが壊れているおそれがあります";
    if (auto closed = store::close(*app.store, *app.ending.until); !closed) return store::display(closed.error());
    return std::nullopt;
}

// A request that had made its first lasting change but not ended by the
// deadline (its end was not waited for any longer): whether it is complete
// cannot be known. A copy that had reached the history is in the save.
void name_unfinished(App& app) {
    if (!app.ops_thread || !app.ops_ledger) return;
    if (const auto piece = app.ops_ledger->finishing())
        record_unfinished(fmt_action_failed(ActionFailed{*piece, "終了までに終わったか確かめられませんでした"}));
}

void empty_picture_folder(App& app) {
    if (app.ending.pictures_done) return;
    app.ending.pictures_done = true;
    if (app.pictures) ops::finish_picture_folder(*app.pictures, *app.ending.until);
}

}  // namespace

void run_end(App& app, EndKind kind, const EndLimits& limits) {
    const auto now = EndClock::now();
    move_earlier(app.ending.work_until, now + limits.work);
    move_earlier(app.ending.until, now + limits.whole);

    stop_taking_work(app);
    wait_for_workers(app, [&] { return *app.ending.work_until; }, [](bool) { return true; });
    stop_workers(app);
    name_dropped(app);
    std::optional<std::string> failure;
    if (!app.ending.saved) {
        app.ending.saved = true;
        failure = save_history(app);
        name_unfinished(app);
    }
    empty_picture_folder(app);
    // Last: the quit's box waits for the user.
    if (failure) report_save_failure(kind, *failure);
}

WindowFaultEnd end_after_fault(std::weak_ptr<App> app, HWND viewer, EndLimits limits) {
    return WindowFaultEnd{[app = std::move(app), viewer, limits] {
        const auto held = app.lock();
        if (!held) return;
        begin_shutdown(*held, viewer, false);
        run_end(*held, EndKind::Fault, limits);
    }};
}

EndClock::time_point tail_deadline(const App& app) {
    const auto now = EndClock::now();
    return std::max(app.ending.until.value_or(now), now) + kTailWait;
}

}  // namespace app

#include "app/end_sequence.hpp"

#include <algorithm>
#include <exception>
#include <source_location>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "runtime/data_folder.hpp"
#include "runtime/message_box.hpp"
#include "runtime/notice.hpp"
#include "runtime/panic.hpp"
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

void name_not_done(ActionKind piece) { record_unfinished(not_done(piece)); }

// How often a wait looks again at a piece under way on a thread that is no
// worker of its own (the pop-up menu's choice on the hot-key thread).
constexpr std::chrono::milliseconds kFinishingPoll{20};

// A thread whose pieces of work the end keeps account of.
struct Account {
    WorkLedger* ledger = nullptr;  // none: only its thread is waited for
    // The worker's thread, waited for by the end; none for the hot-key
    // thread, which is stopped with the windows (its piece is waited for).
    std::optional<Thread>* thread = nullptr;
    bool* stuck = nullptr;  // in a piece it will never carry out, so not waited for
    // A committed piece still finishing after the save is named as not
    // confirmed (a copy that had reached the history is in the save).
    bool names_unsettled = true;
    std::optional<Backlog<ops::OpRequest>>* backlog = nullptr;  // what it never took
};

// In the order in which the end names what they leave undone.
std::vector<Account> accounts(App& app) {
    std::vector<Account> all;
    all.push_back({app.ops_ledger.get(), &app.ops_thread, &app.ending.ops_stuck, true, &app.ops_backlog});
    if (app.background)
        all.push_back({app.background->watcher.capture_ledger.get(), &app.background->watcher.capture_thread,
                       &app.ending.capture_stuck, false});
    if (app.choice_ledger) all.push_back({app.choice_ledger.get(), nullptr, &app.ending.choice_stuck});
    return all;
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

// Waits until the workers have ended and no piece on another thread is
// finishing, or the deadline has passed; with `unstuck_only`, not for those
// in a piece they will never carry out. The App is looked at afresh after
// every step: a session end served meanwhile may have collected a thread or
// moved the deadline.
template <typename Deadline>
void wait_for_workers(App& app, Deadline deadline, bool unstuck_only) {
    for (;;) {
        std::vector<std::optional<Thread>*> slots;
        bool finishing = false;
        for (const auto& account : accounts(app)) {
            if (unstuck_only && *account.stuck) continue;
            if (account.thread) {
                if (*account.thread) slots.push_back(account.thread);
            } else if (account.ledger && account.ledger->finishing()) {
                finishing = true;
            }
        }
        if (slots.empty() && !finishing) return;
        std::vector<HANDLE> handles;
        for (auto* slot : slots) handles.push_back((*slot)->handle());
        const auto until = deadline();
        const WaitStep step = wait_step(handles, finishing ? std::min(until, EndClock::now() + kFinishingPoll) : until);
        switch (step.kind) {
        case WaitStep::Kind::Signalled:
            (*slots[step.index])->join();
            slots[step.index]->reset();
            break;
        case WaitStep::Kind::Again:
            break;
        case WaitStep::Kind::TimedOut:
            // The deadline may have moved meanwhile (the work's, see work_deadline).
            if (EndClock::now() >= deadline()) return;
            break;
        case WaitStep::Kind::Failed:
            return;
        }
    }
}

// Names what waits to be named, one line each. A line leaves the list once
// it is written: after a fault the end that takes over names the rest, and
// nothing twice.
void name_waiting(App& app) {
    auto& waiting = app.ending.to_name;
    while (!waiting.empty()) {
        record_unfinished(waiting.front());
        waiting.pop_front();
    }
}

// Whether a piece under way gives an account when cut short.
bool accounting(App& app) {
    return std::ranges::any_of(accounts(app), [](const Account& a) { return a.ledger && a.ledger->accounting(); });
}

// The work's deadline as it stands: a piece that gives an account when cut
// short is stopped kAccountMargin before the waits end, the rest at the
// work limit. Until then, each wait ends by that instant to look again.
EndClock::time_point work_deadline(App& app) {
    const auto early = *app.ending.waits_until - kAccountMargin;
    if (EndClock::now() < early || accounting(app)) return std::min(early, *app.ending.work_until);
    return *app.ending.work_until;
}

// At the work deadline, or once both workers are done: from here on no piece
// of work begins or reaches its first lasting effect. What was under way
// without having reached it, and every request still queued (taken back),
// is named now; it will never be carried out.
void stop_workers(App& app) {
    if (app.ending.stopped) return;
    auto& named = app.ending.to_name;
    for (const auto& account : accounts(app)) {
        // The ledger tells what was under way each time it is stopped: named once.
        if (const auto standing = account.ledger ? account.ledger->stop() : WorkLedger::Standing{};
            standing.uncommitted && !*account.stuck) {
            named.push_back(not_done(*standing.uncommitted));
            *account.stuck = true;
        }
        if (account.backlog && *account.backlog) {
            for (const auto& request : (*account.backlog)->take_all())
                named.push_back(not_done(ops::failure_action(ops::op_kind(request))));
        }
    }
    // No operation begins any more either, so a piece that goes on towards
    // the change it may no longer make does not take the writers' lock
    // meanwhile (the save would wait for it).
    (void)app.store->close_gate_and_wait(EndClock::now());
    name_waiting(app);
    app.ending.stopped = true;
}

// What a worker took after it was stopped and so dropped. A thread that was
// in a piece it will never carry out may be stuck there, so it is not
// waited for; the others take no more than the rest of the deadline. What
// is taken later still is named as it is dropped.
void name_dropped(App& app) {
    wait_for_workers(app, [&] { return *app.ending.waits_until; }, true);
    if (app.ending.named_dropped) return;
    for (const auto& account : accounts(app)) {
        if (!account.ledger) continue;
        for (const auto piece : account.ledger->take_dropped(name_not_done))
            app.ending.to_name.push_back(not_done(piece));
    }
    name_waiting(app);
    app.ending.named_dropped = true;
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
    // The waits for running operations end early enough for the save itself
    // to end by the limit; an operation still running then is named as not
    // confirmed, and the history is saved as it stands all the same. A file
    // that another program holds open is tried again until nearly the limit.
    auto closed = store::close(*app.store, *app.ending.waits_until, *app.ending.until - kAfterSaveMargin);
    app.ending.saved_at = EndClock::now();
    if (!closed) return store::display(closed.error());
    return std::nullopt;
}

// The save, once it has returned; a fault in it leaves it to be tried again
// by the end that takes over (a fault's). The fault's own end is the last
// to try: a fault there is told as the failure, and `fault` keeps it.
void save_once(App& app, EndKind kind, std::exception_ptr& fault) {
    if (app.ending.saved) return;
    std::optional<std::string> failure;
    try {
        failure = save_history(app);
    } catch (...) {
        if (kind != EndKind::Fault) throw;
        if (!fault) fault = std::current_exception();
        failure = describe_panic(std::current_exception(), std::source_location::current()).message;
    }
    app.ending.untold_failure = std::move(failure);
    app.ending.saved = true;
}

// Once saved: a piece that had made its first lasting change and that the
// stop cut short says what it did and left; one that had not ended by the
// deadline (its end was not waited for any longer) cannot be known to be
// complete. Each ledger tells it once.
void take_unsettled(App& app) {
    for (const auto& account : accounts(app)) {
        if (!account.ledger || !account.names_unsettled) continue;
        const auto unsettled = account.ledger->take_unsettled();
        if (!unsettled) continue;
        app.ending.to_name.push_back(fmt_action_failed(
            ActionFailed{unsettled->piece, unsettled->cut_short.value_or("終了までに終わったか確かめられませんでした")}));
    }
}

// The steps before the save. In the fault's end, the last, a fault in one
// of them still leaves the history to be saved; in the others it goes to
// the fault's end, which takes over where they stand.
template <typename Steps>
void before_the_save(EndKind kind, std::exception_ptr& fault, Steps steps) {
    if (kind != EndKind::Fault) return steps();
    try {
        steps();
    } catch (...) {
        fault = std::current_exception();
    }
}

void empty_picture_folder(App& app) {
    if (app.ending.pictures_done) return;
    if (app.pictures) ops::finish_picture_folder(*app.pictures, *app.ending.until);
    app.ending.pictures_done = true;
}

}  // namespace

void run_end(App& app, EndKind kind, const EndLimits& limits, EndClock::time_point began) {
    if (!app.ending.kind) app.ending.kind = kind;
    move_earlier(app.ending.began, began);
    const auto waits_until = began + limits.whole - std::max(limits.save, kSaveMargin);
    move_earlier(app.ending.waits_until, waits_until);
    move_earlier(app.ending.work_until, std::min(began + limits.work, waits_until));
    move_earlier(app.ending.until, began + limits.whole);

    std::exception_ptr fault;
    before_the_save(kind, fault, [&] {
        stop_taking_work(app);
        wait_for_workers(app, [&] { return work_deadline(app); }, false);
        stop_workers(app);
        name_dropped(app);
    });
    save_once(app, kind, fault);
    take_unsettled(app);
    name_waiting(app);
    empty_picture_folder(app);
    // Last: the quit's box waits for the user. A quit's save that the fault's
    // end could not make either is told as the quit's.
    if (auto failure = std::exchange(app.ending.untold_failure, std::nullopt))
        report_save_failure(kind == EndKind::Fault ? *app.ending.kind : kind, *failure);
    if (fault) std::rethrow_exception(fault);
}

WindowFaultEnd end_after_fault(std::weak_ptr<App> app, HWND viewer, EndLimits limits) {
    return WindowFaultEnd{[app = std::move(app), viewer, limits] {
        const auto began = EndClock::now();
        const auto held = app.lock();
        if (!held) return;
        begin_shutdown(*held, viewer, false);
        run_end(*held, EndKind::Fault, limits, began);
    }};
}

EndClock::time_point tail_deadline(const App& app) {
    const auto now = EndClock::now();
    return std::max(app.ending.until.value_or(now), now) + kTailWait;
}

}  // namespace app

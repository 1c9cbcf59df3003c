/*
 * Carries out the program's actions on one worker thread. start_actions_worker opens a channel and
 * keeps its sending end, the ledger and the picture-folder details for the end of the program. It
 * then starts a thread that first empties the pictures left by an earlier run and then takes
 * requests in order. Each request must be admitted by the ledger (PieceUnderWay) before execute
 * hands it to carry_out. carry_out picks the function for the request's kind, and the result
 * becomes a notice, a UI wake-up or nothing. At the end, finish_picture_folder waits for open
 * image jobs up to a deadline before emptying the folder.
 */
#include "ops/actions_worker.hpp"

#include <chrono>
#include <utility>

#include <windows.h>

#include "ops/entry_on_clipboard.hpp"
#include "ops/image_requests.hpp"
#include "ops/op_outcome.hpp"
#include "ops/pinned_requests.hpp"
#include "ops/removal_requests.hpp"
#include "ops/temp_folder.hpp"
#include "runtime/thread.hpp"
#include "store/new_item.hpp"
#include "utf/stderr_line.hpp"

namespace ops {
namespace {

// Merges the lambdas below into one callable, so std::visit calls the lambda whose parameter
// matches the alternative the request holds.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Each kind to the work that carries it out.
OpResult carry_out(OpsContext& context, OpRequest request) {
    // std::visit needs a lambda for every alternative of OpRequest; adding a request kind without
    // one here does not compile.
    return std::visit(
        Overloaded{
            [&](SendEntry& r) { return send_entry(context, r.source, r.id, false); },
            [&](SendEntryAsText& r) { return send_entry(context, r.source, r.id, true); },
            [&](ApplyTextTool& r) { return convert_entry_text(context, r.source, r.tool, r.id); },
            [&](OpenImageFile& r) { return open_image(context, r.source, r.id, ImageMode::Open); },
            [&](ShowImageInFolder& r) { return open_image(context, r.source, r.id, ImageMode::ShowInFolder); },
            [&](PinEntry& r) { return pin_entry(context, r.folder, r.entry); },
            [&](MovePinnedNode& r) {
                return edit_pinned_tree(
                    context, [&](store::PinnedList& tree) { return move_pinned_node(tree, r.destination, r.anchor, r.node); });
            },
            [&](ShiftPinnedNode& r) {
                return edit_pinned_tree(
                    context, [&](store::PinnedList& tree) { return shift_pinned_node(tree, r.direction, r.node); });
            },
            [&](CreatePinnedFolder& r) {
                // The new folder's id is made once, before the tree edit, and the edit lambda only
                // reads it by reference.
                const store::EntryId id = store::new_entry_id();
                return edit_pinned_tree(
                    context, [&](store::PinnedList& tree) { return create_pinned_folder(tree, r.name, r.parent, id); });
            },
            [&](RenamePinnedFolder& r) {
                return edit_pinned_tree(
                    context, [&](store::PinnedList& tree) { return rename_pinned_folder(tree, r.name, r.folder); });
            },
            [&](RenamePinnedItem& r) {
                // Gives rename_pinned_item a way to work out an item's automatic title from the
                // store's data folder, used when it needs one.
                const auto automatic = [&](const store::EntryMeta& item) {
                    return automatic_item_title(context.store->data_dir(), item);
                };
                return edit_pinned_tree(
                    context, [&](store::PinnedList& tree) { return rename_pinned_item(tree, r.title, r.item, automatic); });
            },
            [&](DeleteItem& r) {
                // One request kind covers both lists: the source decides whether a pinned node or
                // a history entry is removed.
                return r.source == EntrySource::Pinned ? delete_pinned_node(context, r.id)
                                                       : delete_history_entry(context, r.id);
            },
            [&](ClearAllHistory&) { return clear_history(context); },
            [&](WipeClipboard&) { return wipe_clipboard(context); },
            [&](TrimHistory&) { return trim_history(context); },
            [&](ScanData&) { return scan_data(context); },
            [&](RepairData& r) { return repair_data(context, r.report); },
        },
        request);
}

}  // namespace

// Reads the data folder before `store` is moved into the returned context; after the move it could
// not be read through `store`.
OpsContext make_ops_context(std::shared_ptr<store::Store> store, std::shared_ptr<config::SharedConfig> config,
                            std::shared_ptr<clipboard::ClipboardWindow> clipboard_window, app::NoticeSink notices) {
    auto pictures = usable_picture_folder(actions_temp_folder(), store->data_dir());
    return OpsContext{std::move(pictures),         std::move(store),   std::move(config),
                      std::move(clipboard_window), std::move(notices), std::make_shared<ImageJobs>()};
}

void execute(OpsContext& context, OpRequest request) {
    // The kind is read before the request is moved into carry_out, because the request is gone
    // afterwards.
    const OpKind kind = op_kind(request);
    const OpResult result = carry_out(context, std::move(request));
    // An empty result means the work finished with nothing to report; only kinds for which
    // wakes_when_done is true then wake the UI.
    if (!result) {
        if (wakes_when_done(kind)) app::wake_ui(context.notices);
        return;
    }
    // A result with a value is posted only when failure_notice makes a notice of it for this kind.
    if (auto notice = failure_notice(kind, *result)) app::post_notice(context.notices, std::move(*notice));
}

// recv gives an empty optional once the channel is closed and drained, and that ends the loop.
void run_actions_loop(OpsContext& context, app::Receiver<OpRequest>& requests, const OpStep& step) {
    while (auto request = requests.recv()) {
        const OpKind kind = op_kind(*request);
        // Once the end has stopped the worker, what is still taken is only
        // kept for the end to name.
        const app::PieceUnderWay under_way(context.ledger.get(), failure_action(kind));
        // The guard lives until the step returns, so the ledger counts the request as under way
        // for its whole run; a refused request is dropped without running.
        if (!under_way) continue;
        step(context, std::move(*request));
    }
}

void run_actions_worker(OpsContext context, app::Receiver<OpRequest> requests) {
    // Pictures left by a run that could not empty the folder go now.
    if (context.pictures) empty_picture_folder(*context.pictures);
    else utf::write_stderr_line(context.pictures.error());
    // The program's step is execute; tests or other callers of run_actions_loop can pass a
    // different step.
    run_actions_loop(context, requests, execute);
}

void finish_picture_folder(const PicturesAtEnd& pictures, std::chrono::steady_clock::time_point deadline) {
    // Pictures handed to other programs do not outlive the run: with a
    // history kept in memory only they would be the one copy on disk.
    std::vector<store::EntryId> still_opening;
    // Without a job count there is nothing to wait for: still_opening stays empty and every
    // picture is removed.
    if (pictures.jobs) still_opening = wait_for_all_image_jobs(*pictures.jobs, deadline);
    empty_picture_folder(pictures.folder, still_opening);
}

// The ledger and the picture details are copied out before `context` is moved into the thread,
// because ActionsWorker needs them too.
std::expected<ActionsWorker, win::SystemError> start_actions_worker(OpsContext context) {
    auto [sender, receiver] = app::make_channel<OpRequest>();
    auto ledger = context.ledger;
    std::optional<PicturesAtEnd> pictures;
    if (context.pictures) pictures = PicturesAtEnd{*context.pictures, context.image_jobs};
    // The receiver is held through a shared_ptr in the capture and moved out once the thread body
    // runs.
    auto thread = app::start_thread(
        "tavin-actions", [context = std::move(context), receiver = std::make_shared<app::Receiver<OpRequest>>(
                                                            std::move(receiver))]() mutable {
            run_actions_worker(std::move(context), std::move(*receiver));
        });
    // When the thread cannot start, the sending end goes out of scope with the channel and only
    // the system error is returned.
    if (!thread) return std::unexpected(thread.error());
    return ActionsWorker{std::move(sender), std::move(*thread), std::move(ledger), std::move(pictures)};
}

}  // namespace ops

// The end of the program keeps its word: every wait ends by its deadline,
// and every request is either carried out or named as not done, never both.
#include "app/end_sequence.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/send_op.hpp"
#include "app/tray_threads.hpp"
#include "app_fixture.hpp"
#include "clipboard/clipboard_fixture.hpp"
#include "clipboard/clipboard_window.hpp"
#include "hotkey/menu_choice.hpp"
#include "ops/actions_worker.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/thread.hpp"
#include "runtime/window_fault.hpp"
#include "store/blob_names.hpp"
#include "store/data_check_scan.hpp"
#include "store/index_files.hpp"
#include "store/new_item.hpp"
#include "store/store_open.hpp"
#include "store/live_store_helpers.hpp"
#include "support/temp_dir.hpp"
#include "support/wait.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class EndTest : public app_test::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        std::filesystem::remove(shutdown_log());
        std::filesystem::remove(panic_log());
    }
    void TearDown() override {
        *release = true;
        if (watched) {
            EXPECT_EQ(::WaitForSingleObject(watched, 30000), WAIT_OBJECT_0) << "the worker ends by itself";
            ::CloseHandle(watched);
        }
        std::filesystem::remove(shutdown_log());
        std::filesystem::remove(panic_log());
        AppFixture::TearDown();
    }

    static std::filesystem::path shutdown_log() { return app::exe_folder() / "shutdown.log"; }
    static std::filesystem::path panic_log() { return app::exe_folder() / "panic.log"; }

    // The lines of shutdown.log without their time.
    static std::vector<std::string> logged() {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(shutdown_log())) return lines;
        const std::string text = test::read_file(shutdown_log());
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            EXPECT_TRUE(line.starts_with("[")) << line;
            lines.push_back(line.substr(line.find("] ") + 2));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    // An actions worker whose requests are `step`, with its ledger, as
    // start-up gives it to the App.
    void start_worker(ops::OpStep step) {
        auto receiver = std::make_shared<app::Receiver<ops::OpRequest>>(connect_actions());
        ops::OpsContext context;
        app->ops_ledger = context.ledger;
        auto worker = app::start_thread("tavin-actions", [receiver, step, context]() mutable {
            ops::run_actions_loop(context, *receiver, step);
        });
        ASSERT_TRUE(worker);
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), worker->handle(), ::GetCurrentProcess(), &watched,
                                      SYNCHRONIZE, FALSE, 0));
        app->ops_thread.emplace(std::move(*worker));
    }

    // A step that, for ScanData, first waits as if for another program, and
    // counts every request that makes its lasting change.
    ops::OpStep waiting_step() {
        return [release = release, lasting = lasting, waiting = waiting](ops::OpsContext& context,
                                                                          ops::OpRequest request) {
            if (ops::op_kind(request) == ops::OpKind::ScanData) {
                *waiting = true;
                while (!*release) ::Sleep(5);
            }
            if (ops::go_ahead(context)) ++*lasting;
        };
    }

    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> waiting = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> lasting = std::make_shared<std::atomic<int>>(0);
    HANDLE watched = nullptr;
};

const std::vector<std::string> kScanDeletePinNamed = {
    "データをチェックできませんでした: 終了までに行えませんでした",
    "削除できませんでした: 終了までに行えませんでした",
    "ピン留めに追加できませんでした: 終了までに行えませんでした",
};

TEST_F(EndTest, AtTheDeadlineWhatWillNeverBeDoneIsNamedAndNothingNamedIsDoneLater) {
    start_worker(waiting_step());
    ASSERT_TRUE(app::send_op(*app, ops::ScanData{}));
    ASSERT_TRUE(test::wait_until([&] { return waiting->load(); }));
    ASSERT_TRUE(app::send_op(*app, ops::DeleteItem{}));
    ASSERT_TRUE(app::send_op(*app, ops::PinEntry{}));

    ::testing::internal::CaptureStderr();
    const auto started = Clock::now();
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, app::EndKind::Quit, {200ms, 300ms});
    const auto took = Clock::now() - started;
    const auto err = ::testing::internal::GetCapturedStderr();

    EXPECT_LT(took, 3s);
    EXPECT_EQ(logged(), kScanDeletePinNamed);
    for (const auto& line : kScanDeletePinNamed) EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(panic_log())) << "panic.log holds faults only";
    EXPECT_TRUE(app->ending.saved);

    // What waited goes on, finds itself stopped, and the worker ends having
    // made no change: nothing named is done.
    *release = true;
    ASSERT_EQ(::WaitForSingleObject(watched, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(lasting->load(), 0);
}

TEST_F(EndTest, ARequestPastItsFirstChangeIsWaitedForAndNotNamed) {
    start_worker([lasting = lasting](ops::OpsContext& context, ops::OpRequest) {
        if (!ops::go_ahead(context)) return;
        ::Sleep(300);  // writing its files
        ++*lasting;
    });
    ASSERT_TRUE(app::send_op(*app, ops::PinEntry{}));
    ASSERT_TRUE(app::send_op(*app, ops::DeleteItem{}));

    ::testing::internal::CaptureStderr();
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, app::EndKind::Quit, {50ms, 5s});
    (void)::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(app->ops_thread) << "waited for";
    EXPECT_EQ(lasting->load(), 1);
    EXPECT_EQ(logged(), std::vector<std::string>{"削除できませんでした: 終了までに行えませんでした"});
}

// Windows may end the session while a quit waits for a request held up by
// another program: the session end takes the quit's sequence over and
// finishes it, saved and named, within its own limit.
TEST_F(EndTest, ASessionEndDuringAQuitTakesItsSequenceOverWithinItsLimit) {
    const auto kept = live_test::capture(app->store, {live_test::text_format(u"kept")});
    ASSERT_TRUE(kept);
    start_worker(waiting_step());
    ASSERT_TRUE(app::send_op(*app, ops::ScanData{}));
    ASSERT_TRUE(test::wait_until([&] { return waiting->load(); }));
    ASSERT_TRUE(app::send_op(*app, ops::DeleteItem{}));
    ASSERT_TRUE(app::send_op(*app, ops::PinEntry{}));

    // Windows sends the session's end to the user-interface thread's window.
    constexpr UINT kEndSession = WM_APP + 100;
    static app::App* ending_app = nullptr;
    ending_app = app.get();
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == kEndSession) {
            ending_app->session_ending(nullptr);
            return 1;
        }
        return ::DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TAVIN_TestSessionEnd";
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(window);

    Clock::duration session_took{};
    std::vector<std::string> named_by_then;
    std::string history_by_then;
    std::thread windows([&] {
        std::this_thread::sleep_for(300ms);
        const auto sent = Clock::now();
        ::SendMessageW(window, kEndSession, 0, 0);
        session_took = Clock::now() - sent;
        // Here Windows would end the process: what counts is on disk now.
        named_by_then = logged();
        history_by_then = test::read_file(dir / "history.toml");
    });
    ::testing::internal::CaptureStderr();
    const auto started = Clock::now();
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, app::EndKind::Quit, {20s, 21s});
    const auto quit_took = Clock::now() - started;
    windows.join();
    (void)::testing::internal::GetCapturedStderr();
    ::DestroyWindow(window);

    EXPECT_LT(session_took, 4500ms);
    EXPECT_LT(quit_took, 6s) << "the quit does not wait on past the session's end";
    EXPECT_EQ(named_by_then, kScanDeletePinNamed);
    EXPECT_NE(history_by_then.find(kept->id.text()), std::string::npos) << history_by_then;
    EXPECT_EQ(logged(), kScanDeletePinNamed) << "named once";
}

// The end comes while the data repair deletes some hundreds of approved
// files: the repair stops between two of them, and the end names how many it
// removed and how many it left, as the folder bears out, and nothing else.
TEST_F(EndTest, ARepairCutShortNamesHowManyOfTheApprovedFilesItRemovedAndLeft) {
    // Enough that a loaded machine's end still comes before the last goes.
    constexpr size_t kApproved = 2000;
    for (size_t n = 0; n < kApproved; ++n)
        test::write_file(live_test::blob_path(dir.path(), store::blob_file_name(store::new_entry_id(), 0, store::BlobEnding::Bin)),
                         "stray");
    const auto approved = [&] {
        auto op = store::begin_op_with_deletes(app->store);
        EXPECT_TRUE(op);
        return store::scan_data(*app->store, *op->pending);
    }();
    ASSERT_TRUE(approved);
    ASSERT_EQ(approved->unreferenced_files.size(), kApproved);
    app::start_actions_worker(*app, std::make_shared<clipboard::ClipboardWindow>(), *app->notice_sink);
    ASSERT_TRUE(app::send_op(*app, ops::RepairData{*approved}));
    // The repair has scanned again and begins to delete: the end comes at
    // once (looked for without a pause, the files go quickly).
    ::testing::internal::CaptureStderr();
    const auto given_up = Clock::now() + 30s;
    while (!app->ops_ledger->finishing() && Clock::now() < given_up) std::this_thread::yield();
    if (!app->ops_ledger->finishing()) {
        (void)::testing::internal::GetCapturedStderr();
        FAIL() << "the repair never began to delete";
    }
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, app::EndKind::Quit, {0ms, 5s});
    const auto err = ::testing::internal::GetCapturedStderr();

    size_t left = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "blobs")) left += file.is_regular_file();
    EXPECT_GT(left, 0u) << "cut short";
    const std::string named = fmt::format(
        "データを削除できませんでした: 終了までに終えられませんでした（消すと決めたファイル {} 件のうち {} 件を消し、{} 件を残しました）",
        kApproved, kApproved - left, left);
    EXPECT_EQ(logged(), std::vector<std::string>{named});
    EXPECT_NE(err.find(named + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("データの削除の結果"), std::string::npos) << "named once\n" << err;
    EXPECT_FALSE(app->ops_thread) << "waited for";
}

// A fault ends a deletion on the actions worker before its change, and one
// ends an entry chosen in the pop-up menu after it was written (in the
// paste): both faults are in panic.log, and a quit afterwards neither waits
// for the two nor names them.
TEST_F(EndTest, WorkThatAFaultEndedIsNeitherWaitedForNorNamedAtTheEnd) {
    start_worker([](ops::OpsContext& context, ops::OpRequest request) {
        if (ops::op_kind(request) == ops::OpKind::DeleteItem) throw std::runtime_error("a fault in a deletion");
        (void)ops::go_ahead(context);
    });
    ASSERT_TRUE(app::send_op(*app, ops::DeleteItem{}));
    ASSERT_EQ(::WaitForSingleObject(watched, 30000), WAIT_OBJECT_0) << "the fault ends the worker";

    const auto chosen = live_test::capture(app->store, {live_test::text_format(u"chosen")});
    ASSERT_TRUE(chosen);
    test::OwnerWindow owner;
    auto clipboard = std::make_shared<clipboard::ClipboardWindow>();
    clipboard->window = owner.get();
    app->choice_ledger = std::make_shared<app::WorkLedger>();
    const hotkey::ChoiceContext context{app->store, config, clipboard, app->choice_ledger};
    // As the hot-key thread's guard runs it: the thread goes on.
    EXPECT_FALSE(app::run_guarded([&] {
        hotkey::carry_out_choice(context, {chosen->id},
                                 {[] { return true; }, [] { throw std::runtime_error("a fault in the paste"); }, [] {},
                                  [](std::string) {}});
    }));
    EXPECT_EQ(test::raw_text(owner.get()), L"chosen") << "written before the fault";

    ::testing::internal::CaptureStderr();
    const auto started = Clock::now();
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, app::EndKind::Quit, {2s, 3s});
    const auto took = Clock::now() - started;
    (void)::testing::internal::GetCapturedStderr();

    EXPECT_LT(took, 1s) << "nothing to wait for";
    EXPECT_TRUE(logged().empty()) << logged().front();
    const std::string panics = std::filesystem::exists(panic_log()) ? test::read_file(panic_log()) : "";
    EXPECT_NE(panics.find("a fault in a deletion"), std::string::npos) << panics;
    EXPECT_NE(panics.find("a fault in the paste"), std::string::npos) << panics;
}

// A fault in a window ends the program through the same sequence: what is
// queued is carried out and the history is saved, also while an operation
// is still running.
TEST_F(EndTest, TheFaultExitCarriesOutWhatIsQueuedAndSavesWhileAnOperationRuns) {
    const auto a = live_test::capture(app->store, {live_test::text_format(u"deleted")});
    const auto b = live_test::capture(app->store, {live_test::text_format(u"kept")});
    ASSERT_TRUE(a && b);
    app::start_actions_worker(*app, std::make_shared<clipboard::ClipboardWindow>(), *app->notice_sink);
    ASSERT_TRUE(app->ops_sender);
    auto running = store::begin_op(app->store);  // a send waiting for the clipboard, say
    ASSERT_TRUE(running);
    ASSERT_TRUE(app::send_op(*app, ops::DeleteItem{ops::EntrySource::History, a->id}));

    UINT exit_code = 0;
    auto end = app::end_after_fault(app, nullptr, {2s, 2500ms});
    end.end_process = [&](UINT code) { exit_code = code; };
    app::set_user_interface_thread(std::move(end));
    ::testing::internal::CaptureStderr();
    const auto started = Clock::now();
    app::run_window_guarded([] { throw std::runtime_error("a fault in a window"); });
    const auto took = Clock::now() - started;
    (void)::testing::internal::GetCapturedStderr();
    app::clear_user_interface_thread();
    store::end_op(std::move(*running));

    EXPECT_EQ(exit_code, app::kFaultExitCode);
    EXPECT_LT(took, 5s);
    const auto history = test::read_file(dir / "history.toml");
    EXPECT_EQ(history.find(a->id.text()), std::string::npos) << "deleted before the save\n" << history;
    EXPECT_NE(history.find(b->id.text()), std::string::npos) << history;
    EXPECT_TRUE(logged().empty());
}

// A data repair under way at the end, stopped in one of its three phases:
// deleting the files that nothing references, taking the entries whose data
// is missing off the history (history.toml rewritten for each), or deleting
// the files those entries leave. The end comes at its work limit, with the
// program's own limits, and names how many of the files and entries the
// repair set out to remove it removed and left, as the folder and the saved
// history bear out.
enum class RepairPhase { StrayFiles, MissingEntries, TheirFiles };

struct RepairEnd {
    const char* name;
    app::EndKind kind;
    app::EndLimits limits;
    RepairPhase phase;
};

const RepairEnd kRepairEnds[] = {
    {"quit among stray files", app::EndKind::Quit, app::kQuitLimits, RepairPhase::StrayFiles},
    {"quit among missing entries", app::EndKind::Quit, app::kQuitLimits, RepairPhase::MissingEntries},
    {"quit among their files", app::EndKind::Quit, app::kQuitLimits, RepairPhase::TheirFiles},
    {"session end among stray files", app::EndKind::SessionEnd, app::kSessionEndLimits, RepairPhase::StrayFiles},
    {"session end among missing entries", app::EndKind::SessionEnd, app::kSessionEndLimits,
     RepairPhase::MissingEntries},
    {"session end among their files", app::EndKind::SessionEnd, app::kSessionEndLimits, RepairPhase::TheirFiles},
};

class RepairAtTheEnd : public EndTest, public ::testing::WithParamInterface<RepairEnd> {
protected:
    // Enough of each that a loaded machine's end still comes before the
    // phase is over.
    static constexpr size_t kStrays = 2000;
    static constexpr size_t kEntries = 300;
    static constexpr size_t kFormats = 4;  // the first one's file missing

    void SetUp() override {
        EndTest::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam().phase == RepairPhase::StrayFiles) {
            for (size_t n = 0; n < kStrays; ++n)
                test::write_file(live_test::blob_path(dir.path(), store::blob_file_name(store::new_entry_id(), 0,
                                                                                          store::BlobEnding::Bin)),
                                 "stray");
            strays = kStrays;
        } else {
            std::vector<store::EntryMeta> history(kEntries);
            for (auto& entry : history) {
                entry.id = store::new_entry_id();
                entry.modified = 1.75e9;
                for (size_t n = 0; n < kFormats; ++n) {
                    const auto name = store::blob_file_name(entry.id, n, store::BlobEnding::Bin);
                    entry.formats.push_back({"CF_UNICODETEXT", 13, name, 4, std::nullopt});
                    if (n > 0) test::write_file(live_test::blob_path(dir.path(), name), "data");
                }
            }
            ASSERT_TRUE(store::save_history_index(dir.path(), history));
            entries = history;
            config::Config settings;
            settings.history.max = 0;
            config = config::make_shared_config(settings);
            auto opened = store::open_store(dir.path(), config);
            ASSERT_TRUE(opened);
            app = app::make_app(config, config::config_file_path(dir.path()), *opened);
            app::set_notice_sink(*app, app::make_notice_sink([] {}));
        }
    }

    size_t in_memory() {
        auto data = app->store->lock_data();
        EXPECT_TRUE(data);
        return data ? (*data)->history.size() : 0;
    }

    // Until the repair is in the phase; false when it never got there.
    bool wait_for_phase(RepairPhase phase) {
        const auto given_up = Clock::now() + 60s;
        const auto there = [&] {
            switch (phase) {
            case RepairPhase::StrayFiles:
                return app->ops_ledger->finishing();
            case RepairPhase::MissingEntries:
                return in_memory() < kEntries;
            case RepairPhase::TheirFiles:
                return in_memory() == 0;
            }
            return false;
        };
        while (!there()) {
            if (Clock::now() > given_up) return false;
            std::this_thread::yield();
        }
        return true;
    }

    std::vector<store::EntryMeta> entries;
    size_t strays = 0;
};

TEST_P(RepairAtTheEnd, NamesWhatItRemovedAndLeftAsTheDiskHoldsIt) {
    const auto approved = [&] {
        auto op = store::begin_op_with_deletes(app->store);
        EXPECT_TRUE(op);
        return store::scan_data(*app->store, *op->pending);
    }();
    ASSERT_TRUE(approved);
    ASSERT_EQ(approved->unreferenced_files.size() + approved->missing_data.size(), strays + entries.size());
    app::start_actions_worker(*app, std::make_shared<clipboard::ClipboardWindow>(), *app->notice_sink);
    ASSERT_TRUE(app::send_op(*app, ops::RepairData{*approved}));

    ::testing::internal::CaptureStderr();
    if (!wait_for_phase(GetParam().phase)) {
        (void)::testing::internal::GetCapturedStderr();
        FAIL() << "the repair never got there";
    }
    // The end began as long ago as a repair under way is stopped: now.
    const auto& limits = GetParam().limits;
    app::begin_shutdown(*app, nullptr, false);
    app::run_end(*app, GetParam().kind, limits, Clock::now() - (limits.whole - limits.save - app::kAccountMargin));
    const auto err = ::testing::internal::GetCapturedStderr();

    // What the disk holds now: stray files left; entries still in the saved
    // history; files left of the entries taken out of it.
    size_t files_here = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "blobs")) files_here += file.is_regular_file();
    const auto saved = store::load_history_index(dir.path());
    ASSERT_TRUE(saved);
    std::set<std::string> kept;
    for (const auto& entry : *saved) kept.insert(entry.id.text());
    size_t entries_left = 0;
    size_t entry_files_left = 0;  // of those taken out
    size_t entry_files_here = 0;
    for (const auto& entry : entries) {
        const bool still = kept.contains(entry.id.text());
        entries_left += still;
        for (const auto& format : entry.formats) {
            const bool here = std::filesystem::exists(live_test::blob_path(dir.path(), format.blob));
            entry_files_here += here;
            entry_files_left += here && !still;
        }
    }
    const size_t strays_left = files_here - entry_files_here;
    const size_t removed = entries.size() - entries_left;
    switch (GetParam().phase) {
    case RepairPhase::StrayFiles:
        EXPECT_GT(strays_left, 0u) << "cut short among the stray files";
        break;
    case RepairPhase::MissingEntries:
        EXPECT_TRUE(removed > 0 && entries_left > 0) << removed << " taken out";
        break;
    case RepairPhase::TheirFiles:
        EXPECT_TRUE(entries_left == 0 && entry_files_left > 0) << entry_files_left << " left";
        break;
    }

    const size_t files = strays + removed * (kFormats - 1);
    const size_t files_left = strays_left + entry_files_left;
    std::string named = fmt::format("データを削除できませんでした: 終了までに終えられませんでした（消すと決めたファイル {} 件のうち {} 件を消し、{} 件を残しました",
                                    files, files - files_left, files_left);
    if (!entries.empty())
        named += fmt::format("。一覧から消すと決めた項目 {} 件のうち {} 件を消し、{} 件を残しました", entries.size(),
                             removed, entries_left);
    named += "）";
    EXPECT_EQ(logged(), std::vector<std::string>{named});
    EXPECT_NE(err.find(named + "\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("データの削除の結果"), std::string::npos) << "named once\n" << err;
    EXPECT_FALSE(app->ops_thread) << "waited for";
    ASSERT_TRUE(app->ending.began && app->ending.saved_at);
    EXPECT_LE(*app->ending.saved_at - *app->ending.began, limits.whole) << "saved within the limit";
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, RepairAtTheEnd, ::testing::ValuesIn(kRepairEnds), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, ' ');
    return name;
});

// The user quits from the tray, and something slow (a dialog taking its
// time to close, say) holds the message loop for 1.6 s before it ends;
// an operation holds the store throughout. The quit's limits count from the
// command: saved by 9 s after it, and its sequence over by the windows' last
// second.
TEST_F(EndTest, AQuitCountsItsLimitsFromTheCommand) {
    const auto kept = live_test::capture(app->store, {live_test::text_format(u"kept")});
    ASSERT_TRUE(kept);
    std::filesystem::remove(dir / "history.toml");
    auto commands = app::open_tray_channel(*app);
    ASSERT_TRUE(commands.send(app::TrayCommand::Quit));
    auto running = store::begin_op(app->store);  // a capture of a large picture, say
    ASSERT_TRUE(running);

    ::testing::internal::CaptureStderr();
    const auto commanded = Clock::now();
    app::handle_tray_commands(*app, nullptr);
    MSG quit{};
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop asked to end";
    std::this_thread::sleep_for(1600ms);
    app::finish_shutdown(*app, nullptr);
    const auto returned = Clock::now();
    (void)::testing::internal::GetCapturedStderr();
    store::end_op(std::move(*running));

    ASSERT_TRUE(app->ending.saved_at);
    EXPECT_LE(*app->ending.saved_at - commanded, app::kQuitLimits.whole) << "saved by the limit";
    EXPECT_LE(returned - commanded, app::kQuitLimits.whole + app::kTailWait);
    EXPECT_NE(test::read_file(dir / "history.toml").find(kept->id.text()), std::string::npos);
}

}  // namespace

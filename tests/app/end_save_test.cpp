// Every end saves a long history within its own limit while an operation
// still holds the store as the capture of a large picture does, or as the
// restore at start-up does while it waits for the clipboard: the waits
// give up early enough for the save, and the save's time is the program's
// own, as it recorded it, so a busy machine that delays the test does not
// count against it.
#include "app/end_sequence.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.hpp"
#include "failing_allocation.hpp"
#include "clipboard/clipboard_guard.hpp"
#include "clipboard/clipboard_window.hpp"
#include "clipboard/restore.hpp"
#include "runtime/data_folder.hpp"
#include "runtime/shutdown_log.hpp"
#include "runtime/window_fault.hpp"
#include "store/blob_names.hpp"
#include "store/index_files.hpp"
#include "store/live_store_helpers.hpp"
#include "store/new_item.hpp"

namespace {

using namespace std::chrono_literals;

constexpr size_t kEntries = 30000;

std::vector<store::EntryMeta> long_history() {
    std::vector<store::EntryMeta> entries(kEntries);
    for (size_t n = 0; n < kEntries; ++n) {
        auto& e = entries[n];
        e.id = store::new_entry_id();
        e.modified = 1.75e9 - static_cast<double>(n) * 60.5;
        e.hash = 0x9e3779b97f4a7c15ull * (n + 1);
        e.preview = fmt::format("会議の資料 {} を送ります。よろしくお願いします。", n);
        e.formats = {{"CF_UNICODETEXT", 13, store::blob_file_name(e.id, 0, store::BlobEnding::Bin), 120, std::nullopt}};
    }
    return entries;
}

// What holds a store operation when the end comes.
enum class Holder { Capture, Restore };

// How one end is brought about: the App's own entry point for it.
struct EndCase {
    const char* name;
    app::EndLimits limits;
    // The process ends once this returns (Windows ends it after the
    // handler; the program after its shut-down), by then at the latest.
    std::optional<std::chrono::milliseconds> process_ends_by;
    void (*end)(const std::shared_ptr<app::App>&);
    Holder holder = Holder::Capture;
};

void session_end(const std::shared_ptr<app::App>& app) { app->session_ending(nullptr); }

// The whole shut-down after the message loop, window threads included.
void quit_to_the_process_end(const std::shared_ptr<app::App>& app) { app::finish_shutdown(*app, nullptr); }

const EndCase kCases[] = {
    {"session end", app::kSessionEndLimits, app::kSessionEndLimits.whole, session_end},
    {"quit", app::kQuitLimits, std::nullopt,
     [](const std::shared_ptr<app::App>& app) {
         app::begin_shutdown(*app, nullptr, false);
         app::run_end(*app, app::EndKind::Quit, app::kQuitLimits);
     }},
    {"fault", app::kFaultLimits, std::nullopt,
     [](const std::shared_ptr<app::App>& app) {
         auto end = app::end_after_fault(app, nullptr);
         end.end_process = [](UINT) {};
         app::set_user_interface_thread(std::move(end));
         app::run_window_guarded([] { throw std::runtime_error("a fault in a window"); });
         app::clear_user_interface_thread();
     }},
    {"session end behind the restore", app::kSessionEndLimits, app::kSessionEndLimits.whole, session_end,
     Holder::Restore},
    {"quit to the process end behind the restore", app::kQuitLimits, app::kQuitLimits.whole + app::kTailWait,
     quit_to_the_process_end, Holder::Restore},
};

// A long history in memory and in history.toml, and the App over it.
class LongHistory : public app_test::AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(store::save_history_index(dir.path(), long_history()));
        config::Config settings;
        settings.history.max = 0;  // no limit
        config = config::make_shared_config(settings);
        auto opened = store::open_store(dir.path(), config);
        ASSERT_TRUE(opened);
        app = app::make_app(config, config::config_file_path(dir.path()), *opened);
        app::set_notice_sink(*app, app::make_notice_sink([] {}));
    }
    void TearDown() override {
        // The fault's record, and the end's, are the test program's.
        std::filesystem::remove(app::exe_folder() / "panic.log");
        std::filesystem::remove(app::exe_folder() / "shutdown.log");
        AppFixture::TearDown();
    }
};

class EndSave : public LongHistory, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndSave, TheHistoryIsSavedWithinTheLimitWhileAnOperationHoldsTheStore) {
    const auto copied = live_test::capture(app->store, {live_test::text_format(u"終了直前のコピー")});
    ASSERT_TRUE(copied);
    std::filesystem::remove(dir / "history.toml");

    // The capture of a large picture: an operation with the writers' lock,
    // on its own thread, that ends only after the end is over. Or the
    // restore at start-up, whose operation waits for the clipboard that
    // another thread keeps open meanwhile.
    std::promise<void> release;
    std::promise<void> holding;
    std::thread holder([&, store = app->store] {
        const auto held = [&] {
            holding.set_value();
            release.get_future().wait();
        };
        if (GetParam().holder == Holder::Capture) {
            auto op = store::begin_op_with_deletes(store);
            EXPECT_TRUE(op);
            held();
        } else {
            auto clipboard_open = clipboard::open_clipboard(nullptr);
            EXPECT_TRUE(clipboard_open);
            held();
        }
    });
    holding.get_future().wait();
    std::optional<std::thread> restore;
    if (GetParam().holder == Holder::Restore) {
        restore.emplace([store = app->store, window = std::make_shared<clipboard::ClipboardWindow>()] {
            clipboard::restore_at_startup(store, *window);
        });
        // Until it waits for the clipboard under its operation, however slow
        // the machine is to get it there.
        const auto given_up = std::chrono::steady_clock::now() + 60s;
        while (app->store->operations_in_flight() == 0 && std::chrono::steady_clock::now() < given_up) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_NE(app->store->operations_in_flight(), 0u) << "the restore took its operation";
    }

    ::testing::internal::CaptureStderr();
    GetParam().end(app);
    const auto returned = app::EndClock::now();
    (void)::testing::internal::GetCapturedStderr();
    release.set_value();
    holder.join();
    if (restore) restore->join();

    ASSERT_TRUE(app->ending.began && app->ending.saved_at);
    const auto limit = GetParam().limits.whole;
    EXPECT_LE(*app->ending.saved_at - *app->ending.began, limit) << "saved within the limit";
    EXPECT_GE(*app->ending.saved_at, *app->ending.waits_until) << "the operation was waited for until then";
    if (const auto ends_by = GetParam().process_ends_by) {
        EXPECT_LE(returned - *app->ending.began, *ends_by) << "returned in time";
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "history.toml"));
    const auto saved = store::read_history_file(dir.path(), std::make_shared<const std::vector<store::StoredFormat>>());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->history.size(), kEntries + 1);
    EXPECT_EQ(saved->history.front().meta.id, copied->id);
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, EndSave, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, ' ');
    return name;
});

// Memory runs out while the end copies the history for its save (every
// allocation as large as the copy fails, once or twice): the fault's own end
// saves the history after all, or, when its save fails as well, says that it
// was not saved, on standard error and in shutdown.log.
struct SaveFault {
    const char* name;
    // The end as the program brings it about, through the viewer's window
    // procedure or after the message loop.
    void (*end)(const std::shared_ptr<app::App>&, HWND viewer);
    int faults;
    const char* told;  // none: saved
};

const SaveFault kSaveFaults[] = {
    {"session end", [](const std::shared_ptr<app::App>&, HWND viewer) { ::SendMessageW(viewer, WM_ENDSESSION, TRUE, 0); },
     1, nullptr},
    {"quit", [](const std::shared_ptr<app::App>& app, HWND viewer) { app::finish_shutdown(*app, viewer); }, 1, nullptr},
    {"session end twice", [](const std::shared_ptr<app::App>&, HWND viewer) { ::SendMessageW(viewer, WM_ENDSESSION, TRUE, 0); },
     2, "セッション終了時の終了処理が完了しませんでした: std::bad_alloc"},
};

class SaveFaultAtTheEnd : public LongHistory, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaultAtTheEnd, LeavesTheHistorySavedOrSaysItWasNot) {
    const auto copied = live_test::capture(app->store, {live_test::text_format(u"終了直前のコピー")});
    ASSERT_TRUE(copied);
    std::filesystem::remove(dir / "history.toml");
    std::filesystem::remove(app::exe_folder() / "shutdown.log");
    const HWND viewer = make_viewer();
    ASSERT_TRUE(viewer);
    UINT exit_code = 0;
    auto end = app::end_after_fault(app, viewer);
    end.end_process = [&](UINT code) { exit_code = code; };
    app::set_user_interface_thread(std::move(end));

    // As large as the copy of the history, larger than anything else the end
    // allocates on this thread.
    test::fail_large_allocations(kEntries * sizeof(store::EntryMeta) / 2, GetParam().faults);
    ::testing::internal::CaptureStderr();
    GetParam().end(app, viewer);
    const auto err = ::testing::internal::GetCapturedStderr();
    const int unused = test::large_allocations_to_fail();
    test::fail_large_allocations(0, 0);
    app::clear_user_interface_thread();

    EXPECT_EQ(unused, 0) << "the fault came";
    EXPECT_EQ(exit_code, app::kFaultExitCode) << err;
    EXPECT_NE(err.find("std::bad_alloc"), std::string::npos) << err;
    if (!GetParam().told) {
        ASSERT_TRUE(std::filesystem::exists(dir / "history.toml")) << err;
        const auto saved =
            store::read_history_file(dir.path(), std::make_shared<const std::vector<store::StoredFormat>>());
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->history.size(), kEntries + 1);
        EXPECT_EQ(saved->history.front().meta.id, copied->id);
        return;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "history.toml"));
    EXPECT_NE(err.find(std::string(GetParam().told) + "\n"), std::string::npos) << err;
    const auto log = test::read_file(app::exe_folder() / "shutdown.log");
    EXPECT_NE(log.find(std::string("] ") + GetParam().told + "\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(AtEveryStep, SaveFaultAtTheEnd, ::testing::ValuesIn(kSaveFaults), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, ' ');
    return name;
});

}  // namespace

#include "app/clipboard_threads.hpp"

#include <chrono>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/messages.hpp"
#include "runtime/wake.hpp"
#include "store/live_store_helpers.hpp"
#include "support/wait.hpp"
#include "win/unique.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

HWND message_window() {
    return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// A copy made by this thread, as another program would make it.
void copy_text(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(test::wait_until([&] { return ::OpenClipboard(owner) != FALSE; }));
    ::EmptyClipboard();
    if (!text.empty()) {
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(block), text.c_str(), bytes);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_UNICODETEXT, block);
    }
    ::CloseClipboard();
}

std::wstring clipboard_text(HWND owner) {
    std::wstring text;
    if (!test::wait_until([&] { return ::OpenClipboard(owner) != FALSE; })) return L"(the clipboard stays busy)";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text.assign(p, wcsnlen(p, ::GlobalSize(data) / 2));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// The user-interface thread of the program: the clipboard threads started
// and stopped as start-up and shut-down do, a viewer window that counts its
// wake-ups, and a real store in a temporary data folder.
struct ClipboardThreadsTest : ::testing::Test {
    test::TempDir dir;
    win::OwnedWindow viewer{message_window()};
    win::OwnedWindow source{message_window()};
    std::shared_ptr<config::SharedConfig> settings;
    std::shared_ptr<store::Store> store;
    std::optional<app::ClipboardWatcherHandle> handle;
    int wakes = 0;

    void open(config::Config c) {
        c.history.add_interval_ms = 20;
        c.history.save_on_change = true;
        settings = config::make_shared_config(std::move(c));
        auto opened = store::open_store(dir.path(), settings);
        ASSERT_TRUE(opened);
        store = *opened;
    }

    void start() {
        auto started = app::start_clipboard_threads(settings, store, app::make_notice_sink([] {}), app::wake_callback(viewer.get()));
        ASSERT_TRUE(started) << started.error();
        handle.emplace(std::move(*started));
    }

    void TearDown() override {
        if (handle) app::stop_clipboard_watcher(*handle);
    }

    // Serves this thread's windows (the clipboard's owner, the viewer) until
    // the condition holds or the time is up; counts the viewer's wake-ups.
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = test::kDeadline) {
        const auto until = Clock::now() + limit;
        for (;;) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == viewer.get() && msg.message == app::WM_APP_WAKE) ++wakes;
                ::DispatchMessageW(&msg);
            }
            if (done()) return true;
            if (Clock::now() >= until) return false;
            ::Sleep(5);
        }
    }

    size_t entries() { return live_test::memory_history(*store).size(); }
};

TEST_F(ClipboardThreadsTest, ACopyByAnotherThreadBecomesAnEntryAndWakesTheViewer) {
    open(config::Config{});
    start();
    copy_text(source.get(), L"監視中のコピー");
    // The index is written after the entry is in memory.
    ASSERT_TRUE(pump_until([&] { return store::load_history_index(dir.path())->size() == 1; }));
    const auto e = live_test::memory_history(*store).at(0);
    EXPECT_EQ(e.preview, "監視中のコピー");
    EXPECT_EQ(*store::load_history_index(dir.path()), live_test::memory_history(*store));
    EXPECT_TRUE(pump_until([&] { return wakes > 0; }));

    app::stop_clipboard_watcher(*handle);
    EXPECT_FALSE(handle->capture_thread);
    copy_text(source.get(), L"止めた後");
    EXPECT_FALSE(pump_until([&] { return entries() == 2; }, 200ms));
}

// A copy made in the quiet moment before the end is kept: stopping cuts the
// quiet period short and captures it while the store is still open.
TEST_F(ClipboardThreadsTest, StoppingCapturesTheCopyWaitingInItsQuietPeriod) {
    open(config::Config{});
    settings->update([](config::Config& c) { c.history.add_interval_ms = 600000; });
    start();
    copy_text(source.get(), L"終了直前のコピー");
    const auto stopping = Clock::now();
    EXPECT_TRUE(app::stop_clipboard_watcher(*handle));
    EXPECT_LT(Clock::now() - stopping, 300s) << "the quiet period was cut short";
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(live_test::memory_history(*store).at(0).preview, "終了直前のコピー");
}

TEST_F(ClipboardThreadsTest, StartUpRestoresAnEmptyClipboardOrCapturesAFullOne) {
    struct Case {
        const char* name;
        bool sync;
        bool watch;
        std::wstring clipboard;  // empty: the clipboard is empty at start
        std::wstring expected_clipboard;
        size_t expected_entries;
    };
    const Case cases[] = {
        {"empty clipboard: the newest entry goes back", true, true, L"", L"保存した項目", 1},
        {"a copy waiting: captured", true, true, L"起動前のコピー", L"起動前のコピー", 2},
        {"a copy waiting, not watching", true, false, L"起動前のコピー", L"起動前のコピー", 1},
        {"sync off", false, true, L"", L"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config::Config settings_now;
        settings_now.general.startup_clipboard_sync = c.sync;
        settings_now.general.clipboard_watch = c.watch;
        open(settings_now);
        ASSERT_TRUE(live_test::capture(store, {live_test::text_format(u"保存した項目")}));
        copy_text(source.get(), c.clipboard);
        start();
        app::sync_clipboard_at_startup(*settings, *handle, store);

        EXPECT_TRUE(pump_until([&] {
            return entries() == c.expected_entries && clipboard_text(source.get()) == c.expected_clipboard;
        }));
        // Nothing more happens afterwards: a restored entry is not captured again.
        pump_until([] { return false; }, 150ms);
        EXPECT_EQ(entries(), c.expected_entries);
        EXPECT_EQ(clipboard_text(source.get()), c.expected_clipboard);

        app::stop_clipboard_watcher(*handle);
        handle.reset();
        ASSERT_TRUE(store::close(*store));
        store.reset();
        std::filesystem::remove_all(dir / "blobs");
        std::filesystem::remove(dir / "history.toml");
    }
}

}  // namespace

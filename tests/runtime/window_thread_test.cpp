/*
 * Tests how a window thread is stopped and waited for: stop_window_thread delivers a close message
 * to the thread's window and waits for the thread, while wait_for_thread_until waits up to a
 * deadline. Both must keep serving messages that other threads send to the waiting thread's
 * windows, or a thread blocked in SendMessage toward it would never finish. The last test checks
 * that the owned window and memory-DC holders release their handles.
 */
#include "runtime/window_thread.hpp"

#include <atomic>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "runtime/ping_window.hpp"
#include "runtime/window_class.hpp"
#include "support/wait.hpp"
#include "win/unique.hpp"

namespace {

constexpr UINT close_message = WM_USER + 1;

// The other thread's window: on the close message it sends a ping to its
// target (blocking until that thread serves it), then destroys itself.
struct ClosingWindow {
    struct Args {
        HWND ping_target;
    };
    static constexpr const wchar_t* class_name = L"TAVIN_TestClosing";

    ClosingWindow(HWND, Args args) : target(args.ping_target) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
        // SendMessageW blocks this thread until the target's thread handles the ping; with no
        // target the window just closes.
        case close_message:
            if (target) ::SendMessageW(target, test::ping_message, 0, 0);
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wp, lp);
        }
    }

    HWND target;
};

// Starts a window thread and waits until its window exists. The thread
// lingers after its window is gone, then notes that it has finished.
struct WindowThread {
    app::Thread thread;
    HWND window = nullptr;
    // Shared, so the thread body can still set it if this object goes first.
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);

    explicit WindowThread(HWND ping_target, DWORD linger_ms = 0) {
        // Shared between the constructor and the thread so the handle can be handed over without a
        // race.
        auto made = std::make_shared<std::atomic<HWND>>(nullptr);
        // The body creates the window, pumps messages until the quit, then lingers for linger_ms
        // before marking itself finished.
        auto started = app::start_thread("test-window", [made, ping_target, linger_ms, finished = finished] {
            *made = app::create_window<ClosingWindow>({.parent = HWND_MESSAGE}, {ping_target}).value_or(nullptr);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
            ::Sleep(linger_ms);
            *finished = true;
        });
        EXPECT_TRUE(started);
        thread = std::move(*started);
        // A failed creation leaves made null, so this wait fails and the expectation reports it.
        EXPECT_TRUE(test::wait_until([&] { return made->load() != nullptr; }));
        window = *made;
    }
};

TEST(StopWindowThread, ServesMessagesTheClosingThreadSends) {
    // The ping target belongs to this test thread, so only this thread can handle the closing
    // window's ping.
    win::OwnedWindow target(test::make_ping_window());
    ASSERT_TRUE(target);
    test::reset_pings();
    WindowThread wt(target.get());

    // While this call waits, the closing window's ping reaches this thread and is served, so
    // exactly one ping arrives and the thread is collected.
    app::stop_window_thread(wt.window, close_message, wt.thread);
    EXPECT_EQ(test::pings(), 1);
    EXPECT_FALSE(wt.thread.joinable());
    EXPECT_FALSE(::IsWindow(wt.window));
}

TEST(StopWindowThread, WaitsForAThreadWhoseWindowIsAlreadyGone) {
    WindowThread wt(nullptr, 700);
    ::PostMessageW(wt.window, close_message, 0, 0);
    ASSERT_TRUE(test::wait_until([&] { return !::IsWindow(wt.window); }));

    // The window handle is already invalid, yet the call must still wait out the 700 ms linger
    // instead of returning early.
    app::stop_window_thread(wt.window, close_message, wt.thread);
    EXPECT_TRUE(wt.finished->load()) << "returned only once the thread had finished";
    EXPECT_FALSE(wt.thread.joinable());
}

TEST(WaitForThreadWithin, GivesUpAtTheLimitAndServesSentMessagesMeanwhile) {
    win::OwnedWindow target(test::make_ping_window());
    ASSERT_TRUE(target);
    test::reset_pings();
    auto release = std::make_shared<std::atomic<bool>>(false);
    HWND ping_target = target.get();
    // Blocks in SendMessageW until this thread serves the ping, then spins until released.
    auto started = app::start_thread("test-busy", [release, ping_target] {
        ::SendMessageW(ping_target, test::ping_message, 0, 0);
        while (!release->load()) ::Sleep(10);
    });
    ASSERT_TRUE(started);

    const auto before = std::chrono::steady_clock::now();
    // The thread cannot end within 300 ms, so the wait returns false at the deadline.
    EXPECT_FALSE(app::wait_for_thread_until(*started, before + std::chrono::milliseconds(300)));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    EXPECT_EQ(test::pings(), 1) << "the busy thread's message was served while waiting";
    EXPECT_TRUE(started->joinable()) << "left running";

    *release = true;
    // Once released, the thread ends, and the same call returns true and joins it.
    EXPECT_TRUE(app::wait_for_thread_until(*started, std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    EXPECT_FALSE(started->joinable()) << "collected once ended";
}

TEST(OwnedHandles, WindowAndMemoryDcAreReleasedOnce) {
    HWND raw = test::make_ping_window();
    { win::OwnedWindow owned(raw); }
    EXPECT_FALSE(::IsWindow(raw));

    HWND gone = test::make_ping_window();
    ::DestroyWindow(gone);
    { win::OwnedWindow owned(gone); }  // nothing left to destroy

    HBITMAP bitmap = nullptr;
    HBITMAP original = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    // The bitmap a new memory DC starts with, kept to check that it stays alive.
    original = static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP));
    bitmap = ::CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_TRUE(bitmap);
    {
        // Selects the bitmap into dc for the holder's lifetime; on release it puts back the
        // original and deletes both the bitmap and dc, as the checks below show.
        const auto memory = win::make_memory_dc(dc, bitmap);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    }
    // Deleting a bitmap that is still selected fails, so its absence shows
    // the original was put back first.
    EXPECT_EQ(::GetObjectType(bitmap), 0u);
    // GetObjectType returns 0 for a handle that no longer exists, so dc was deleted too.
    EXPECT_EQ(::GetObjectType(dc), 0u);
    EXPECT_NE(::GetObjectType(original), 0u) << "the stock bitmap stays";
}

}  // namespace

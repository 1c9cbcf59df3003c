#include "hotkey/foreground.hpp"

#include <gtest/gtest.h>

#include "hotkey/recording_window.hpp"

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace hotkey;

struct FailingTimeout : ForegroundLockTimeout {
    int writes = 0;
    std::optional<uint32_t> read() override { return std::nullopt; }
    void write(uint32_t) override { ++writes; }
};

TEST(ForceForeground, BringsTheWindowForwardAndPutsTheLockBack) {
    test::RecordingWindow window;
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    SystemForegroundLockTimeout system;
    const auto before = system.read();
    ASSERT_TRUE(before);

    EXPECT_TRUE(force_foreground(window.get()));
    EXPECT_EQ(::GetForegroundWindow(), window.get());
    EXPECT_EQ(system.read(), before);

    // A time-out that cannot be read is not touched, so the real one is not
    // left at 0 either.
    FailingTimeout failing;
    force_foreground(window.get(), failing);
    EXPECT_EQ(failing.writes, 0);
    EXPECT_EQ(system.read(), before);
}

TEST(RestoreFocus, GivesTheKeyboardBackToTheWindowAndItsFocus) {
    test::RecordingWindow previous, menu_owner;
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, previous.get(), nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(edit);
    ::ShowWindow(previous.get(), SW_SHOWNOACTIVATE);
    ::ShowWindow(menu_owner.get(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(force_foreground(menu_owner.get()));

    EXPECT_TRUE(restore_focus(previous.get(), edit));
    EXPECT_EQ(::GetForegroundWindow(), previous.get());
    EXPECT_FALSE(restore_focus(nullptr, nullptr));
}

// A window whose thread serves no messages for a while (busy or hung): the
// hot-key thread, which serves the hot key, must not wait for it.
TEST(RestoreFocus, DoesNotWaitForAWindowThatDoesNotAnswer) {
    using namespace std::chrono;
    std::promise<HWND> made;
    std::thread busy([&] {
        test::RecordingWindow window;
        ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        made.set_value(window.get());
        ::Sleep(4000);
    });
    HWND window = made.get_future().get();
    const auto start = steady_clock::now();
    restore_focus(window, window);
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - start);
    busy.join();
    EXPECT_LT(waited.count(), 2000);
}

}  // namespace

#include "hotkey/foreground.hpp"

#include <gtest/gtest.h>

#include "hotkey/recording_window.hpp"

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

}  // namespace

/*
 * CaretWorker owns a thread on which it builds a CaretFinder from a factory, then answers
 * ask(deadline) with the finder's point. These tests check that the finder is made off the calling
 * thread and reused, that stop ends all answers, and that a factory giving nothing is called once,
 * leaving every ask empty. The default worker is also run against real UI Automation on a focused
 * edit box, where it must answer in time.
 */
#include "hotkey/caret_worker.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "hotkey/recording_window.hpp"

namespace {

using namespace hotkey;
using namespace std::chrono_literals;

TEST(CaretWorker, AsksTheFinderMadeOnItsThread) {
    DWORD finder_thread = 0;
    CaretWorker worker([&]() -> std::optional<CaretFinder> {
        // The recorded thread id proves the factory ran on the worker's thread rather than the
        // test's.
        finder_thread = ::GetCurrentThreadId();
        return CaretFinder([] { return std::optional<ScreenPoint>(ScreenPoint{3, 4}); });
    });
    EXPECT_EQ(worker.ask(30s), (ScreenPoint{3, 4}));
    EXPECT_EQ(worker.ask(30s), (ScreenPoint{3, 4}));
    EXPECT_NE(finder_thread, 0u);
    EXPECT_NE(finder_thread, ::GetCurrentThreadId());
    worker.stop();
    // After stop, asks return nothing instead of restarting the worker.
    EXPECT_EQ(worker.ask(30s), std::nullopt);  // stopped for good
}

TEST(CaretWorker, AWorkerWithoutAFinderEndsAndLeavesTheMouse) {
    int made = 0;
    CaretWorker worker([&]() -> std::optional<CaretFinder> { return ++made, std::nullopt; });
    EXPECT_EQ(worker.ask(30s), std::nullopt);
    EXPECT_EQ(worker.ask(30s), std::nullopt);
    // The failed factory is not retried by later asks.
    EXPECT_EQ(made, 1);
}

// UI Automation under Wine may be missing or partial: whatever it does, the
// answer comes within the deadline and the worker stops cleanly.
TEST(CaretWorker, RealAutomationAnswersInTimeOrNotAtAll) {
    test::RecordingWindow window;
    // A focused EDIT child in a test window gives automation a caret to find.
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"some text", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, window.get(),
                                  nullptr, nullptr, nullptr);
    ::ShowWindow(window.get(), SW_SHOW);
    ::SetFocus(edit);
    CaretWorker worker;
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto caret = worker.ask();
        // Each of the two asks must come back within 10 s, found or not.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        if (caret) {
            RECT rect;
            ::GetWindowRect(edit, &rect);
            // Only the horizontal position is checked against the edit box's screen rectangle.
            EXPECT_GE(caret->x, rect.left);
            EXPECT_LE(caret->x, rect.right);
        }
    }
    worker.stop();
}

}  // namespace

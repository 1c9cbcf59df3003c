#include "hotkey/keyboard_owner.hpp"

#include <atomic>

#include <gtest/gtest.h>

#include "runtime/thread.hpp"
#include "support/wait.hpp"

namespace {

using namespace hotkey;

// Another program's window with a focused text box, on a thread of its own.
struct ForeignEditor {
    ForeignEditor() {
        auto started = app::start_thread("test-editor", [this] {
            frame = ::CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr,
                                      nullptr, nullptr, nullptr);
            edit = ::CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, frame, nullptr,
                                     nullptr, nullptr);
            ::SetForegroundWindow(frame);
            ::SetFocus(edit);
            ready = true;
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
            ::DestroyWindow(frame);
        });
        EXPECT_TRUE(started);
        thread = std::move(*started);
        test::wait_until([&] { return ready.load(); });
    }
    ~ForeignEditor() {
        ::PostThreadMessageW(::GetThreadId(thread.handle()), WM_QUIT, 0, 0);
        thread.join();
    }
    std::atomic<bool> ready{false};
    HWND frame = nullptr;
    HWND edit = nullptr;
    app::Thread thread;
};

TEST(RememberKeyboard, FindsTheFocusAndCaretOfTheThreadInFront) {
    ForeignEditor editor;
    ASSERT_TRUE(editor.ready);
    test::wait_until([&] { return ::GetForegroundWindow() == editor.frame; });
    ASSERT_EQ(::GetForegroundWindow(), editor.frame);

    const auto owner = remember_keyboard();
    EXPECT_EQ(owner.foreground, editor.frame);
    EXPECT_EQ(owner.focus, editor.edit);
    ASSERT_TRUE(owner.caret);
    RECT rect;
    ::GetWindowRect(editor.edit, &rect);
    EXPECT_GE(owner.caret->x, rect.left);
    EXPECT_LE(owner.caret->x, rect.right);
    EXPECT_GE(owner.caret->y, rect.top);
    EXPECT_LE(owner.caret->y, rect.bottom);
}

}  // namespace

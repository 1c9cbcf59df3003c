/*
 * ForeignEditor stands in for another program: a popup STATIC frame with a focused EDIT child on a
 * thread of its own that runs a message loop. The constructor waits until the windows exist, and
 * the destructor posts WM_QUIT to that thread and joins it. text reads the box with a timed
 * SendMessage, so a stuck thread cannot hold the test indefinitely.
 */
#include "hotkey/foreign_editor.hpp"

#include <gtest/gtest.h>

#include "support/wait.hpp"

namespace test {

ForeignEditor::ForeignEditor() {
    auto started = app::start_thread("test-editor", [this] {
        frame_ = ::CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        edit_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 260, 24, frame_,
                                  nullptr, nullptr, nullptr);
        ::SetForegroundWindow(frame_);
        ::SetFocus(edit_);
        // Set only after the windows exist and have focus; it is atomic because the test thread
        // polls it.
        ready_ = true;
        MSG msg;
        // GetMessage returns 0 on WM_QUIT and -1 on error, and both end the loop. The frame is
        // then destroyed on this thread, which owns it.
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::DestroyWindow(frame_);
    });
    EXPECT_TRUE(started);
    if (started) thread_ = std::move(*started);
    EXPECT_TRUE(wait_until([&] { return ready_.load(); }));
}

ForeignEditor::~ForeignEditor() {
    // If the thread never started, there is no loop to quit or thread to join.
    if (!thread_.joinable()) return;
    ::PostThreadMessageW(::GetThreadId(thread_.handle()), WM_QUIT, 0, 0);
    thread_.join();
}

bool ForeignEditor::in_front() const {
    return wait_until([&] { return ::GetForegroundWindow() == frame_; });
}

std::wstring ForeignEditor::text() const {
    // Room for 512 wide characters including the terminator. length stays 0 if the call times out,
    // giving an empty string.
    wchar_t buffer[512] = {};
    DWORD_PTR length = 0;
    ::SendMessageTimeoutW(edit_, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length);
    return std::wstring(buffer, length);
}

}  // namespace test

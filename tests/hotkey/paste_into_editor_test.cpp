/*
 * Runs auto-paste against real windows. An owner window writes the clipboard text, an edit box is
 * brought to the front, and the key hook thread runs while Ctrl+V goes through the system
 * keyboard.
 */
#include <gtest/gtest.h>

#include "clipboard/clipboard_fixture.hpp"
#include "hotkey/foreground.hpp"
#include "hotkey/keyboard_hook.hpp"
#include "hotkey/recording_window.hpp"
#include "hotkey/send_keys.hpp"
#include "runtime/messages.hpp"

namespace {

using namespace hotkey;

std::wstring text_of(HWND window) {
    wchar_t buffer[256] = {};
    ::GetWindowTextW(window, buffer, 256);
    return buffer;
}

// The typed Ctrl+V reaches a real text box in front, and the program's own
// keyboard hook sees none of it.
TEST(AutoPaste, TypesCtrlVIntoTheWindowInFront) {
    test::RecordingWindow hook_target;
    test::OwnerWindow owner;
    test::raw_write(owner.get(), {{CF_UNICODETEXT, test::utf16_bytes(L"pasted text")}});

    // A visible popup frame with an edit child; the frame is made foreground and the edit takes
    // focus, so the typed keys land in it.
    HWND frame = ::CreateWindowExW(0, L"STATIC", L"editor", WS_POPUP | WS_VISIBLE, 100, 100, 300, 60, nullptr, nullptr,
                                   nullptr, nullptr);
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 5, 5, 250, 24, frame, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(force_foreground(frame));
    ::SetFocus(edit);

    publish_hook_target(hook_target.get(), 1);
    auto hook = start_key_hook_thread();
    ASSERT_TRUE(hook) << hook.error();

    SystemPasteKeyboard keyboard(frame);
    std::vector<std::string> lost;
    config::SharedConfig settings(config::Config{});
    auto_paste(hook_target.get(), keyboard, settings, [&](std::string text) { lost.push_back(std::move(text)); });
    // Pumps messages until the edit shows the clipboard text; on failure the clipboard's text is
    // printed, telling a paste that never arrived from a wrong clipboard.
    EXPECT_TRUE(test::pump_until([&] { return text_of(edit) == L"pasted text"; })) << test::raw_text(owner.get());

    // The hook target is cleared before the hook thread stops, and the recording window must have
    // received nothing from the hook.
    clear_hook_target();
    stop_key_hook_thread(*hook);
    EXPECT_TRUE(hook_target.received().empty());
    ::UnregisterHotKey(hook_target.get(), 768);
    ::DestroyWindow(frame);
}

}  // namespace

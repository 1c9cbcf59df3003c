/*
 * Records key presses from a low-level keyboard hook that runs on its own message-pumping thread.
 * The presses go into file-wide state guarded by one mutex. caught_up sends a marker key and waits
 * until the hook has counted its release, so every key sent before the marker has been seen. Each
 * constructor clears that shared state, so recorders alive at the same time share and reset the
 * same counts.
 */
#include "hotkey/key_recorder.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "hotkey/send_keys.hpp"
#include "runtime/channel.hpp"
#include "runtime/thread.hpp"
#include "support/wait.hpp"
#include "win/unique.hpp"

namespace test {

namespace {

constexpr uint16_t kMarkerKey = 0x87;  // F24, on no keyboard

std::mutex mutex;
std::vector<uint32_t> pressed;  // virtual keys, in order
size_t markers = 0;

LRESULT CALLBACK record(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        // Clearing bit 4 folds WM_SYSKEYUP (0x105) into WM_KEYUP (0x101) and WM_SYSKEYDOWN (0x104)
        // into WM_KEYDOWN (0x100).
        const bool released = (wparam & ~WPARAM{4}) == WM_KEYUP;
        std::lock_guard lock(mutex);
        // The marker is counted only on its release and never enters pressed.
        if (event->vkCode == kMarkerKey) {
            if (released) ++markers;
        } else if (!released) {
            pressed.push_back(event->vkCode);
        }
    }
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

KeyRecorder::KeyRecorder() {
    {
        std::lock_guard lock(mutex);
        pressed.clear();
        markers = 0;
    }
    auto [reply, replies] = app::make_channel<DWORD>();
    auto thread = app::start_thread("", [reply = std::move(reply)] {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        win::UniqueHook hook(::SetWindowsHookExW(WH_KEYBOARD_LL, &record, nullptr, 0));
        // Sends 0 if the hook could not be set; the loop is then skipped and the thread ends.
        reply.send(hook ? ::GetCurrentThreadId() : 0);
        while (hook && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    });
    EXPECT_TRUE(thread);
    if (!thread) return;
    hook_.thread = std::move(*thread);
    // The thread id is 0 if the channel closed before any reply was sent.
    hook_.thread_id = replies.recv().value_or(0);
    EXPECT_NE(hook_.thread_id, 0u);
}

KeyRecorder::~KeyRecorder() { hotkey::stop_key_hook_thread(hook_); }

bool KeyRecorder::caught_up() {
    size_t before = 0;
    {
        std::lock_guard lock(mutex);
        before = markers;
    }
    const hotkey::KeyStroke marker[] = {{kMarkerKey, false}, {kMarkerKey, true}};
    // Both strokes must be sent, otherwise this returns false without waiting.
    if (hotkey::send_keystrokes(marker) != 2) return false;
    return wait_until([&] {
        std::lock_guard lock(mutex);
        return markers > before;
    });
}

size_t KeyRecorder::presses(uint32_t virtual_key) const {
    std::lock_guard lock(mutex);
    // Every key-down counts, auto-repeats included.
    return static_cast<size_t>(std::count(pressed.begin(), pressed.end(), virtual_key));
}

}  // namespace test

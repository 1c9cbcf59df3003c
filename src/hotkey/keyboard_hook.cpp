#include "hotkey/keyboard_hook.hpp"

#include <atomic>
#include <variant>

#include <fmt/format.h>

#include "hotkey/double_press.hpp"
#include "hotkey/hot_key_watch.hpp"
#include "hotkey/modifier_mask.hpp"
#include "hotkey/paste_keys.hpp"
#include "hotkey/send_keys.hpp"
#include "runtime/channel.hpp"
#include "runtime/messages.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace hotkey {

namespace {

std::atomic<HWND> hook_window{nullptr};
std::atomic<uint32_t> hook_generation{0};
std::atomic<uint64_t> watched_hot_key{0};  // modifiers × 2³² + virtual key
std::atomic<uint32_t> last_seen{0};

// Touched by the hook thread alone; one hook thread runs at a time.
HotKeyWatch hook_watch;

HotkeyBinding watched_binding() {
    const uint64_t packed = watched_hot_key.load();
    return {static_cast<uint32_t>(packed >> 32), static_cast<uint32_t>(packed)};
}

// The mask, then the held-back release as it came (scan code and extended
// flag kept, so that right Alt stays right Alt), all tagged. Whether all of
// it was taken; a release not taken would leave the key pressed, so the
// caller then lets the real one through.
bool send_mask_before(const KBDLLHOOKSTRUCT& release) {
    const auto mask = modifier_mask();
    const KeyStroke strokes[] = {mask[0], mask[1],
                                 KeyStroke{static_cast<uint16_t>(release.vkCode), true,
                                           static_cast<uint16_t>(release.scanCode),
                                           (release.flags & LLKHF_EXTENDED) != 0}};
    return send_keystrokes(strokes) == 3;
}

using HookReply = std::variant<DWORD, std::string>;

void run_keyboard_hook_thread(const app::Sender<HookReply>& reply) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the id is handed out
    hook_watch = HotKeyWatch{};
    last_seen.store(::GetTickCount());
    win::UniqueHook hook(::SetWindowsHookExW(WH_KEYBOARD_LL, &keyboard_hook_proc, nullptr, 0));
    if (!hook) {
        reply.send(fmt::format("修飾キーの二度押しを検出するキーフックを設定できません: {}",
                               win::SystemError::last().hresult_text()));
        return;
    }
    reply.send(::GetCurrentThreadId());
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
}

}  // namespace

void publish_hook_target(HWND window, uint32_t generation) {
    hook_generation.exchange(generation);
    hook_window.exchange(window);
}

void clear_hook_target() { hook_window.exchange(nullptr); }

void publish_watched_hot_key(const HotkeyBinding& hot_key) {
    watched_hot_key.exchange((static_cast<uint64_t>(hot_key.modifiers) << 32) | hot_key.virtual_key);
}

uint32_t hook_last_seen() { return last_seen.load(); }

KeysHeld keys_held_now(uint32_t key) {
    KeysHeld held;
    for (size_t bit = 0; bit < kModifierSideKeys.size(); ++bit) {
        if (::GetAsyncKeyState(static_cast<int>(kModifierSideKeys[bit])) < 0) held.sides |= static_cast<uint8_t>(1u << bit);
    }
    held.key_down = key != 0 && ::GetAsyncKeyState(static_cast<int>(key)) < 0;
    return held;
}

LRESULT CALLBACK keyboard_hook_proc(int code, WPARAM wparam, LPARAM lparam) {
    if (code < 0) return ::CallNextHookEx(nullptr, code, wparam, lparam);
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const bool own = (event->flags & LLKHF_INJECTED) != 0 && event->dwExtraInfo == SYNTHETIC_INPUT_TAG;
    if (own) return ::CallNextHookEx(nullptr, code, wparam, lparam);

    const bool released = (wparam & ~WPARAM{4}) == WM_KEYUP;
    last_seen.store(event->time);
    // Windows' key state does not hold this event yet: it is the state just
    // before it, every release included that the hook did not see.
    const HotkeyBinding hot_key = watched_binding();
    const KeySeen seen =
        watch_key(hook_watch, hot_key, event->vkCode, released, event->time, keys_held_now(hot_key.virtual_key));
    if (const HWND target = hook_window.load()) {
        const KeyEvent report{hook_generation.load(), fold_modifier(event->vkCode), released, event->time,
                              seen.new_press, seen.hot_key_press};
        ::PostMessageW(target, app::WM_HOTKEY_WND_KEY_EVENT, static_cast<WPARAM>(key_event_wparam(report)),
                       static_cast<LPARAM>(key_event_lparam(report)));
    }
    if (seen.verdict == KeyVerdict::MaskFirst && send_mask_before(*event)) return 1;
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

std::expected<KeyHookThread, std::string> start_key_hook_thread() {
    auto [reply, answers] = app::make_channel<HookReply>();
    auto thread = app::start_thread("tavin-kbhook", [reply = std::move(reply)] { run_keyboard_hook_thread(reply); });
    if (!thread) return std::unexpected(fmt::format("キーフックのスレッドを作れません: {}", thread.error().os_text()));
    auto answer = answers.recv();
    if (answer && std::holds_alternative<DWORD>(*answer)) return KeyHookThread{std::move(*thread), std::get<DWORD>(*answer)};
    thread->join();
    if (answer) return std::unexpected(std::get<std::string>(std::move(*answer)));
    return std::unexpected(std::string("キーフックのスレッドが途中で終わりました"));
}

void stop_key_hook_thread(KeyHookThread& hook) {
    if (!hook.thread.joinable()) return;
    while (::WaitForSingleObject(hook.thread.handle(), 0) == WAIT_TIMEOUT) {
        if (::PostThreadMessageW(hook.thread_id, WM_QUIT, 0, 0)) break;
        ::Sleep(10);
    }
    hook.thread.join();
}

bool key_hook_thread_ended(const KeyHookThread& hook) {
    return !hook.thread.joinable() || ::WaitForSingleObject(hook.thread.handle(), 0) == WAIT_OBJECT_0;
}

}  // namespace hotkey

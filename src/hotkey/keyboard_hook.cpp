#include "hotkey/keyboard_hook.hpp"

#include <atomic>
#include <variant>

#include <fmt/format.h>

#include "hotkey/double_press.hpp"
#include "hotkey/paste_keys.hpp"
#include "runtime/channel.hpp"
#include "runtime/messages.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace hotkey {

namespace {

std::atomic<HWND> hook_window{nullptr};
std::atomic<uint32_t> hook_generation{0};

using HookReply = std::variant<DWORD, std::string>;

void run_keyboard_hook_thread(const app::Sender<HookReply>& reply) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the id is handed out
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

LRESULT CALLBACK keyboard_hook_proc(int code, WPARAM wparam, LPARAM lparam) {
    const HWND target = hook_window.load();
    if (code >= 0 && target) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        const bool own = (event->flags & LLKHF_INJECTED) != 0 && event->dwExtraInfo == SYNTHETIC_INPUT_TAG;
        if (!own) {
            const KeyEvent report{hook_generation.load(), fold_modifier(event->vkCode), (wparam & ~WPARAM{4}) == WM_KEYUP,
                                  event->time};
            ::PostMessageW(target, app::WM_HOTKEY_WND_KEY_EVENT, static_cast<WPARAM>(key_event_wparam(report)),
                           static_cast<LPARAM>(key_event_lparam(report)));
        }
    }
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

}  // namespace hotkey

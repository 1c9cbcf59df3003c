#include "hotkey/hotkey_window.hpp"

#include <wtsapi32.h>

#include "hotkey/binding.hpp"
#include "hotkey/hotkey_settings.hpp"
#include "hotkey/modifier_mask.hpp"
#include "hotkey/send_keys.hpp"
#include "menu_tooltip/menu_tooltip.hpp"
#include "runtime/messages.hpp"
#include "runtime/window_class.hpp"
#include "ui/menu_messages.hpp"
#include "utf/stderr_line.hpp"

namespace hotkey {

namespace {

// Often enough to see the key let go and pressed again between two presses
// of a quick hand.
constexpr UINT kHeldPollMs = 20;

class HotkeyWindow {
public:
    // What the state is made from; the reply stays with the thread body.
    using Args = HotkeyStart;
    static constexpr const wchar_t* class_name = hotkey_class_name;

    HotkeyWindow(HWND, HotkeyStart&& start)
        : state_{.app_events = std::move(start.events),
                 .config = std::move(start.config),
                 .store = std::move(start.store),
                 .clipboard = std::move(start.clipboard),
                 .wake = std::move(start.wake),
                 .run_menu = std::move(start.run_menu),
                 .notices = std::move(start.notices),
                 .choices = std::move(start.choices)} {}

    HotkeyState& state() { return state_; }

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        // The owner-drawn pop-up menu's items and mnemonics.
        if (auto handled = ui::handle_menu_message(window, message, wparam, lparam)) return *handled;
        switch (message) {
        case WM_HOTKEY:
            if (wparam == HOTKEY_ID_POPUP_MENU) on_hotkey(window, LOWORD(lparam));
            return deferred_work(window);
        case app::WM_HOTKEY_WND_APPLY_SETTINGS:
            apply_settings(window, static_cast<uint64_t>(wparam));
            return 0;
        case app::WM_HOTKEY_WND_CLOSE:
        case WM_CLOSE:
            return close(window);
        case app::WM_HOTKEY_WND_KEY_EVENT:
            on_key_event(window, unpack_key_event(wparam, static_cast<uint64_t>(lparam)));
            return 0;
        case app::WM_HOTKEY_WND_KEY_LET_GO:
            on_key_polled(state_.hot_key_hold, false);
            return 0;
        case app::WM_HOTKEY_WND_SHOW_MENU:
            open_menu(window, false, MenuKind::Full);
            return deferred_work(window);
        case WM_TIMER:
            if (wparam == menu_tooltip::TIMER_MENU_TOOLTIP) {
                menu_tooltip::on_tooltip_timer();
                return 0;
            }
            if (wparam == TIMER_HOT_KEY_HELD) {
                poll_hot_key(window);
                return 0;
            }
            if (wparam != TIMER_DOUBLE_PRESS) break;
            on_double_press_timer(window);
            return deferred_work(window);
        case WM_WTSSESSION_CHANGE:
            if (wparam == WTS_SESSION_LOCK || wparam == WTS_SESSION_UNLOCK) start_afresh(window);
            return 0;
        case WM_MENUSELECT:
            menu_tooltip::on_menu_select(wparam, lparam);
            return 0;
        case WM_ACTIVATE:
            // Another window took the front while the menu showed (a click
            // into it ends the menu): the keyboard stays there.
            if (LOWORD(wparam) == WA_INACTIVE && state_.menu_showing) state_.front_taken = true;
            break;
        case WM_DESTROY:
            on_destroy(window);
            return 0;
        default:
            break;
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    }

private:
    void on_hotkey(HWND window, uint32_t modifiers) {
        const bool lone_modifier_left =
            leaves_lone_modifier(modifiers) && alt_or_win_held(keys_held_now(0).sides);
        const HotKeyAnswer answer =
            answer_hot_key(state_.hot_key_hold, static_cast<uint32_t>(::GetMessageTime()), lone_modifier_left);
        if (answer.unseen) check_key_hook(window);
        if (!answer.open_menu) return;
        // The hook masks in order with the keys, but only the presses it saw:
        // this one is masked now, while the modifier is still held.
        if (answer.mask) send_keystrokes(modifier_mask());
        if (state_.hot_key.virtual_key != 0) ::SetTimer(window, TIMER_HOT_KEY_HELD, kHeldPollMs, nullptr);
        if (state_.menu_showing) {
            // The menu may be out of the user's reach (left open behind the
            // window that took a click): the hot key must always give a menu
            // the user can use, so this one ends and a new one opens, for the
            // window the hot key was pressed in. The old menu's window is not
            // brought back: the new menu would take it for the one in front.
            state_.next_owner = hot_key_window_during_menu(state_.menu_owner);
            state_.reopen_pending = true;
            ::EndMenu();
            return;
        }
        open_menu(window, true, MenuKind::Full);
    }

    // One menu at a time: a tray request or double press that comes while it
    // shows opens nothing and queues nothing.
    void open_menu(HWND window, bool from_key, MenuKind kind) {
        if (state_.menu_showing || !state_.run_menu) return;
        struct Showing {
            bool& flag;
            explicit Showing(bool& f) : flag(f) { flag = true; }
            ~Showing() { flag = false; }
        } showing(state_.menu_showing);
        state_.run_menu(window, state_, from_key, kind);
    }

    // After every place that may have shown the menu: what came meanwhile.
    // Nothing of the window may be touched after it was destroyed here.
    LRESULT deferred_work(HWND window) {
        while (!state_.menu_showing) {
            if (state_.close_pending) {
                ::DestroyWindow(window);
                return 0;
            }
            if (const uint64_t generation = std::exchange(state_.pending_generation, 0)) {
                reapply_settings(window, state_, generation);
            }
            if (!std::exchange(state_.reopen_pending, false)) break;
            open_menu(window, true, MenuKind::Full);
            state_.next_owner.reset();  // taken by the menu, or left by one that could not open
        }
        return 0;
    }

    void apply_settings(HWND window, uint64_t generation) {
        if (state_.menu_showing) {
            state_.pending_generation = generation;  // a later one replaces an earlier one
            return;
        }
        reapply_settings(window, state_, generation);
    }

    LRESULT close(HWND window) {
        if (state_.menu_showing) {
            // The menu ends; the deferred work destroys the window after it.
            state_.close_pending = true;
            ::EndMenu();
            return 0;
        }
        ::DestroyWindow(window);
        return 0;
    }

    // A hot key came that the hook did not report. A hook that has seen no
    // key for a while, or whose thread has ended, is gone (Windows removes a
    // hook that took too long, silently): it is set again.
    void check_key_hook(HWND window) {
        if (!state_.key_hook) return;
        if (!key_hook_thread_ended(*state_.key_hook) &&
            !hook_seems_gone(hook_last_seen(), static_cast<uint32_t>(::GetMessageTime()))) {
            return;
        }
        if (auto failed = restart_key_hook(window, state_)) {
            utf::write_stderr_line(*failed);
        } else {
            utf::write_stderr_line("キーフックが働いていなかったため設定し直しました");
        }
    }

    void poll_hot_key(HWND window) {
        const uint32_t key = state_.hot_key.virtual_key;
        if (key != 0 && keys_held_now(key).key_down) return;
        ::KillTimer(window, TIMER_HOT_KEY_HELD);
        // The hot keys of the repeats before the release may still wait in
        // the queue (the timer was taken before they came): posted, the
        // release counts after them, not before.
        // With the queue full the release counts at once rather than never.
        if (!::PostMessageW(window, app::WM_HOTKEY_WND_KEY_LET_GO, 0, 0)) on_key_polled(state_.hot_key_hold, false);
    }

    // Locked or unlocked: the keys were let go where no hook sees them, and a
    // hook that Windows removed meanwhile is set again.
    void start_afresh(HWND window) {
        state_.hot_key_hold = {};
        ::KillTimer(window, TIMER_HOT_KEY_HELD);
        if (auto failed = restart_key_hook(window, state_)) utf::write_stderr_line(*failed);
    }

    void on_key_event(HWND window, const KeyEvent& event) {
        if (!state_.key_hook || event.generation != state_.hook_generation) return;
        if (state_.hot_key.virtual_key != 0 && event.virtual_key == state_.hot_key.virtual_key) {
            on_key_reported(state_.hot_key_hold, event.released, event.new_press, event.hot_key_press);
        }
        if (!state_.reports_keys) return;
        if (auto delay = count_key_event(state_.double_press, event.virtual_key, event.released, event.time,
                                         ::GetDoubleClickTime())) {
            ::SetTimer(window, TIMER_DOUBLE_PRESS, *delay, nullptr);
        }
    }

    void on_double_press_timer(HWND window) {
        ::KillTimer(window, TIMER_DOUBLE_PRESS);
        const auto key = take_double_press(state_.double_press);
        if (!key) return;
        using config::DoublePressAction;
        const auto action =
            state_.config->read([&](const config::Config& c) { return double_press_action(*key, c.hotkey); });
        switch (action) {
        case DoublePressAction::None:
            break;
        case DoublePressAction::Menu:
            open_menu(window, true, MenuKind::Full);
            break;
        case DoublePressAction::MenuPinned:
            open_menu(window, true, MenuKind::PinnedOnly);
            break;
        case DoublePressAction::MenuHistory:
            open_menu(window, true, MenuKind::HistoryOnly);
            break;
        case DoublePressAction::Viewer:
            tell_app(state_, ShowViewer{});
            break;
        }
    }

    void on_destroy(HWND window) {
        ::UnregisterHotKey(window, HOTKEY_ID_POPUP_MENU);
        ::WTSUnRegisterSessionNotification(window);
        stop_key_hook(window, state_);
        state_.caret_worker.stop();
        ::PostQuitMessage(0);
    }

    HotkeyState state_;
};

}  // namespace

void run_hotkey_thread(HotkeyStart start) {
    if (!::GetModuleHandleW(nullptr)) {
        start.reply.send(std::unexpected(win::SystemError::last()));
        return;
    }
    auto reply = std::move(start.reply);
    // A top-level window that is never shown: hot keys and menus need one.
    auto window = app::create_window<HotkeyWindow>({.title = hotkey_class_name}, std::move(start));
    if (!window) {
        reply.send(std::unexpected(window.error()));
        return;
    }
    // Told of locking and unlocking; without it (a failure) the key state
    // read at each key still sets the hook's belief right.
    ::WTSRegisterSessionNotification(*window, NOTIFY_FOR_THIS_SESSION);
    auto* created = reinterpret_cast<HotkeyWindow*>(::GetWindowLongPtrW(*window, GWLP_USERDATA));
    auto failed = apply_hotkey_settings(*window, created->state());
    reply.send(HotkeyStarted{*window, std::move(failed)});
    reply.reset();

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace hotkey

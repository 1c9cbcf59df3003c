/*
 * Records where the keyboard was when the menu was asked for: the front window, its focused window
 * and its caret on screen. To read another thread's focus and caret, remember_keyboard joins this
 * thread's input to the front thread's for a moment, gathers the raw caret points through
 * caret_facts, lets thread_caret pick one, then detaches.
 */
#include "hotkey/keyboard_owner.hpp"

namespace hotkey {

namespace {

std::optional<ScreenPoint> to_screen(HWND window, POINT point) {
    if (!::ClientToScreen(window, &point)) return std::nullopt;
    return ScreenPoint{point.x, point.y};
}

VirtualScreen virtual_screen() {
    return {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
            ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

ThreadCaretFacts caret_facts(DWORD thread, HWND focus) {
    ThreadCaretFacts facts;
    facts.screen = virtual_screen();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The GUI caret rectangle is in the client coordinates of hwndCaret, so it is converted
    // against that window, not the focus.
    if (::GetGUIThreadInfo(thread, &info) && info.hwndCaret) {
        facts.gui_caret = to_screen(info.hwndCaret, {info.rcCaret.left, info.rcCaret.top});
    }
    POINT caret{};
    // GetCaretPos answers for the attached input; both the client point and its screen form are
    // kept for thread_caret to weigh.
    if (::GetCaretPos(&caret)) {
        facts.caret_pos = ScreenPoint{caret.x, caret.y};
        facts.caret_pos_on_screen = to_screen(focus, caret);
    }
    return facts;
}

}  // namespace

KeyboardOwner remember_keyboard() {
    KeyboardOwner owner;
    owner.foreground = ::GetForegroundWindow();
    if (!owner.foreground) return owner;
    const DWORD own = ::GetCurrentThreadId();
    const DWORD theirs = ::GetWindowThreadProcessId(owner.foreground, nullptr);
    // On this thread's own window, or when attaching fails, GetFocus would not see their focus:
    // the front window stands in and no caret is read.
    if (theirs == own || !::AttachThreadInput(own, theirs, TRUE)) {
        owner.focus = owner.foreground;
        return owner;
    }
    owner.focus = ::GetFocus();
    if (!owner.focus) owner.focus = owner.foreground;
    owner.caret = thread_caret(caret_facts(theirs, owner.focus));
    ::AttachThreadInput(own, theirs, FALSE);
    return owner;
}

KeyboardOwner hot_key_window_during_menu(const KeyboardOwner& showing) {
    return front_is_own_or_none() ? showing : remember_keyboard();
}

bool front_is_own_or_none() {
    const HWND front = ::GetForegroundWindow();
    return !front || ::GetWindowThreadProcessId(front, nullptr) == ::GetCurrentThreadId();
}

}  // namespace hotkey

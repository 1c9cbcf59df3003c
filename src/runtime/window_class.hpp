#pragma once

// The one pattern for every window class of the program.
//
// - A state type W owns what the window needs. It is made at WM_NCCREATE from
//   the W::Args handed to create_window, kept in the window's user data, and
//   deleted at WM_NCDESTROY (not WM_DESTROY: messages still arrive between
//   the two). The window owns its state; the state does not own its window.
// - W::on_message(HWND, UINT, WPARAM, LPARAM) is a switch that calls one small
//   function per message and ends in DefWindowProcW.
// - No exception leaves the window procedure: a fault is reported (standard
//   error and panic.log); on the user-interface thread the program then ends
//   (end_after_window_fault), on other threads the message goes to
//   DefWindowProcW. A fault while making the state makes the creation fail.
// - A window with visible parts reads its DPI in W's constructor and again
//   on WM_DPICHANGED, and makes its fonts and brushes for it there.
// - Layout, models and menu plans are plain code outside W, tested without
//   windows; W only turns messages into calls on them.
//
// W also names its class: `static constexpr wchar_t class_name[]`, and may
// add to the class with `static void describe_class(WNDCLASSEXW&)` (cursor,
// background, styles). Messages that arrive before the state exists (such as
// the first WM_GETMINMAXINFO, sent before WM_NCCREATE) go to
// `static std::optional<LRESULT> W::without_state(HWND, UINT, WPARAM, LPARAM)`
// when W has it, else to DefWindowProcW.

#include <concepts>
#include <expected>
#include <mutex>
#include <optional>
#include <utility>

#include <windows.h>

#include "runtime/guarded.hpp"
#include "runtime/window_fault.hpp"
#include "win/system_error.hpp"

namespace app {

template <typename W>
concept WindowState = requires(W& w, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    typename W::Args;
    { W::class_name } -> std::convertible_to<const wchar_t*>;
    { w.on_message(window, message, wparam, lparam) } -> std::same_as<LRESULT>;
} && std::constructible_from<W, HWND, typename W::Args&&>;

template <WindowState W>
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    auto* state = reinterpret_cast<W*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        auto* args = static_cast<typename W::Args*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (!run_guarded([&] { state = new W(window, std::move(*args)); })) return FALSE;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    } else if (message == WM_NCDESTROY && state) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete std::exchange(state, nullptr);
    }
    LRESULT result = 0;
    if (state && run_window_guarded([&] { result = state->on_message(window, message, wparam, lparam); }))
        return result;
    if constexpr (requires { W::without_state(window, message, wparam, lparam); }) {
        std::optional<LRESULT> handled;
        if (!state && run_window_guarded([&] { handled = W::without_state(window, message, wparam, lparam); }) &&
            handled)
            return *handled;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// Registers W's class in this module, once per process.
template <WindowState W>
void register_window_class() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &window_proc<W>;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = W::class_name;
        if constexpr (requires { W::describe_class(wc); }) W::describe_class(wc);
        ::RegisterClassExW(&wc);  // a failure shows when the window is made
    });
}

// Where a window of the pattern goes and how it looks.
struct WindowPlace {
    DWORD ex_style = 0;
    DWORD style = 0;
    const wchar_t* title = L"";
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 0, height = 0;
    HWND parent = nullptr;  // HWND_MESSAGE for a message-only window
};

// Makes a window of W's class whose state is made from `args`.
template <WindowState W>
std::expected<HWND, win::SystemError> create_window(const WindowPlace& place, typename W::Args args) {
    register_window_class<W>();
    HWND window = ::CreateWindowExW(place.ex_style, W::class_name, place.title, place.style, place.x, place.y,
                                    place.width, place.height, place.parent, nullptr, ::GetModuleHandleW(nullptr),
                                    &args);
    if (!window) return std::unexpected(win::SystemError::last());
    return window;
}

}  // namespace app

#include "clipboard/watcher.hpp"

#include <memory>

#include "app/messages.hpp"
#include "win/error_text.hpp"

namespace clipboard {

namespace {

struct WatcherState {
    app::Sender<CaptureRequest> capture;
};

WatcherState* state_of(HWND window) {
    return reinterpret_cast<WatcherState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

int32_t last_hresult() { return win::hresult_from_win32(::GetLastError()); }

}  // namespace

LRESULT CALLBACK watcher_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE:
        if (auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam)) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    case WM_CLIPBOARDUPDATE:
        if (auto* state = state_of(window)) state->capture.send(CaptureRequest{::GetForegroundWindow()});
        return 0;
    case app::WM_WATCHER_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (auto* state = state_of(window)) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            state->capture.reset();  // the watcher's side of the capture channel
        }
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void run_watcher_thread(app::Sender<CaptureRequest> capture, app::Sender<WatcherReply> reply) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    if (!module) {
        reply.send(std::unexpected(last_hresult()));
        return;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = &watcher_window_proc;
    wc.hInstance = module;
    wc.lpszClassName = watcher_class_name;
    ::RegisterClassW(&wc);  // already registered by an earlier watcher: fine

    // The window borrows the state; the record outlives the window because
    // the loop below ends only after the window is destroyed.
    auto state = std::make_unique<WatcherState>(WatcherState{std::move(capture)});
    HWND window = ::CreateWindowExW(0, watcher_class_name, watcher_class_name, 0, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                                    0, HWND_MESSAGE, nullptr, module, state.get());
    if (!window) {
        reply.send(std::unexpected(last_hresult()));
        return;
    }
    reply.send(window);
    reply.reset();

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace clipboard

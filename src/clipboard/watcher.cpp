/*
 * Runs the watcher thread's message-only window. WM_CLIPBOARDUPDATE becomes a CaptureRequest
 * carrying the foreground window. One private message sends the last request, and another destroys
 * the window, whose WM_DESTROY posts quit and ends the thread's loop. The window's state holds
 * only the capture sender.
 */
#include "clipboard/watcher.hpp"

#include "runtime/messages.hpp"
#include "runtime/window_class.hpp"

namespace clipboard {

namespace {

// The watcher window's state: its side of the capture channel, given up when
// the window is destroyed.
class WatcherWindow {
public:
    struct Args {
        app::Sender<CaptureRequest> capture;
    };
    static constexpr const wchar_t* class_name = watcher_class_name;

    // The window handle is not kept; only the sender is moved in.
    WatcherWindow(HWND, Args args) : capture_(std::move(args.capture)) {}

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
        case WM_CLIPBOARDUPDATE:
            return on_clipboard_update();
        case app::WM_WATCHER_LAST_REQUEST:
            // Behind every change the window has been told of so far.
            capture_.send(CaptureRequest{nullptr, true});
            return 0;
        case app::WM_WATCHER_CLOSE:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wparam, lparam);
        }
    }

private:
    LRESULT on_clipboard_update() {
        // The foreground window is read when the notification is handled, not later when the
        // worker takes the request.
        capture_.send(CaptureRequest{::GetForegroundWindow()});
        return 0;
    }

    app::Sender<CaptureRequest> capture_;
};

}  // namespace

void run_watcher_thread(app::Sender<CaptureRequest> capture, app::Sender<WatcherReply> reply) {
    auto window = app::create_window<WatcherWindow>({.title = watcher_class_name, .parent = HWND_MESSAGE},
                                                    WatcherWindow::Args{std::move(capture)});
    // The reply is sent whether or not creation succeeded; on failure the thread returns without
    // running a loop.
    reply.send(window);
    reply.reset();
    if (!window) return;

    MSG msg;
    // GetMessageW returns 0 after WM_QUIT and -1 on error, and both end the loop.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace clipboard

/*
 * Runs the user-interface thread's message loop. Each message goes first to the settings dialog,
 * then to the viewer's accelerators, then to the viewer's dialog navigation, and the first one
 * that takes it ends its turn; only then is it translated and dispatched.
 */
#include "app/message_loop.hpp"

#include "settings/dialog_messages.hpp"
#include "viewer/viewer_state.hpp"

namespace app {

namespace {

bool viewer_or_child(HWND viewer, HWND window) { return window == viewer || ::IsChild(viewer, window); }

// Accelerators apply only to messages for the viewer or its children, and only when the viewer
// state has a table, so keys in other windows are left alone.
bool viewer_accelerator(HWND viewer, MSG& msg) {
    const auto* state = viewer::find_viewer_state(viewer);
    return state && state->accelerators && viewer_or_child(viewer, msg.hwnd) &&
           ::TranslateAcceleratorW(viewer, state->accelerators.get(), &msg);
}

}  // namespace

void run_message_loop(HWND viewer) {
    MSG msg{};
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
        if (got == 0 || got == -1) return;
        // Settings messages are tried first, so a key the settings dialog handles never reaches
        // the viewer's accelerators.
        if (settings::pre_translate_settings_message(msg)) continue;
        if (viewer_accelerator(viewer, msg)) continue;
        if (::IsDialogMessageW(viewer, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace app

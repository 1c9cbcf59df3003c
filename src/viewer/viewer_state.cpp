/*
 * Finds the viewer's state from its window handle and answers whether modal UI is open on it.
 */
#include "viewer/viewer_state.hpp"

#include <string_view>

#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_window.hpp"

namespace viewer {

ViewerState* find_viewer_state(HWND viewer) {
    wchar_t name[32] = {};
    // The class name is checked before GWLP_USERDATA is read, so a null handle, a failed read or
    // another class gives null.
    if (!viewer || !::GetClassNameW(viewer, name, 32) || std::wstring_view(name) != ViewerWindow::class_name)
        return nullptr;
    auto* window = reinterpret_cast<ViewerWindow*>(::GetWindowLongPtrW(viewer, GWLP_USERDATA));
    return window ? &window->state : nullptr;
}

bool modal_ui_open(HWND viewer) {
    const auto* state = find_viewer_state(viewer);
    // A window without state counts as having nothing modal open.
    return state && busy_with_modal(*state);
}

}  // namespace viewer

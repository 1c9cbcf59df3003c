#include "viewer/subclasses.hpp"

#include "runtime/window_fault.hpp"
#include "ui/mouse_point.hpp"
#include "viewer/tree_control.hpp"
#include "win/buffered_paint.hpp"

namespace viewer {

namespace {

// The key of the node under a point of the tree's client area; kind None
// when the point is on no item's icon, label or state icon.
NodeKey key_at_point(ViewerState& state, HWND tree, POINT p) {
    TVHITTESTINFO hit{};
    hit.pt = p;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item || !(hit.flags & TVHT_ONITEM)) return NodeKey::none();
    return tree_item_key(state, tree, item);
}

// Shift+F10 alone, the keyboard's request for the focused item's menu.
bool is_shift_f10(UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message != WM_KEYDOWN && message != WM_SYSKEYDOWN) || wparam != VK_F10) return false;
    const bool alt = (HIWORD(lparam) & KF_ALTDOWN) != 0;
    return ::GetKeyState(VK_SHIFT) < 0 && ::GetKeyState(VK_CONTROL) >= 0 && !alt;
}

LRESULT on_tree_message(HWND tree, UINT message, WPARAM wparam, LPARAM lparam, HWND viewer) {
    auto* state = find_viewer_state(viewer);
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (state && state->label_edit_state == 0) {
            state->tree_right_press = key_at_point(*state, tree, ui::point_of(lparam));
            ::SetCapture(tree);
        }
        return 0;  // the tree's own right-click handling does not run
    case WM_RBUTTONUP: {
        if (!state) return 0;
        const auto pressed = std::exchange(state->tree_right_press, std::nullopt);
        if (::GetCapture() == tree) ::ReleaseCapture();
        const NodeKey released = key_at_point(*state, tree, ui::point_of(lparam));
        // A key of kind None equals nothing: a press or release on no node
        // opens no menu.
        if (!pressed || !(*pressed == released)) return 0;
        POINT screen = ui::point_of(lparam);
        ::ClientToScreen(tree, &screen);
        ::SendMessageW(viewer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), MAKELPARAM(screen.x, screen.y));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Not every tree control turns Shift+F10 into WM_CONTEXTMENU as the
        // list does; kept from it, the key opens the menu once either way.
        if (is_shift_f10(message, wparam, lparam)) {
            ::SendMessageW(viewer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (state) state->tree_right_press.reset();
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(tree, &tree_subclass_proc, kTreeSubclassId);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(tree, message, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK tree_subclass_proc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR viewer) noexcept {
    LRESULT result = 0;
    if (app::run_window_guarded([&] { result = on_tree_message(tree, message, wparam, lparam, reinterpret_cast<HWND>(viewer)); }))
        return result;
    return ::DefSubclassProc(tree, message, wparam, lparam);
}

LRESULT CALLBACK no_tab_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                      DWORD_PTR) noexcept {
    if (message == WM_GETDLGCODE)
        return ::DefSubclassProc(edit, message, wparam, lparam) & ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(edit, &no_tab_subclass_proc, kNoTabSubclassId);
    return ::DefSubclassProc(edit, message, wparam, lparam);
}

namespace {

// WM_NCPAINT kept off the client area: a themed edit fills its whole window
// with its frame's background, the client too, which then shows blank until
// the client's own paint comes.
LRESULT paint_frame_alone(HWND control, WPARAM update, LPARAM lparam) {
    RECT outer{}, inner{};
    ::GetWindowRect(control, &outer);
    ::GetClientRect(control, &inner);
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&inner), 2);
    win::UniqueRegion frame(::CreateRectRgnIndirect(&outer));
    win::UniqueRegion client(::CreateRectRgnIndirect(&inner));
    if (!frame || !client || ::CombineRgn(frame.get(), frame.get(), client.get(), RGN_DIFF) == ERROR)
        return ::DefSubclassProc(control, WM_NCPAINT, update, lparam);
    if (update != 1) ::CombineRgn(frame.get(), frame.get(), reinterpret_cast<HRGN>(update), RGN_AND);
    return ::DefSubclassProc(control, WM_NCPAINT, reinterpret_cast<WPARAM>(frame.get()), lparam);
}

}  // namespace

LRESULT CALLBACK whole_paint_subclass_proc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                           DWORD_PTR) noexcept {
    switch (message) {
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(control, &whole_paint_subclass_proc, kWholePaintSubclassId);
        break;
    case WM_NCPAINT:
        return paint_frame_alone(control, wparam, lparam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (wparam) break;
        win::paint_buffered(control, [control](HDC dc, const RECT&) {
            ::DefSubclassProc(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        });
        return 0;
    }
    return ::DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace viewer

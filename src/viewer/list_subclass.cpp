#include "viewer/list_subclass.hpp"

#include <algorithm>

#include "runtime/window_fault.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/search_mark.hpp"
#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_state.hpp"

namespace viewer {

namespace {

void set_column_width(HWND list, int client_width) {
    const auto width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    if (width != client_width) ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(client_width, 0));
}

}  // namespace

void fit_list_column(HWND list) {
    RECT client{};
    if (::GetClientRect(list, &client)) set_column_width(list, client.right);
}

void fit_list_column(HWND list, size_t rows) {
    RECT client{};
    if (!::GetClientRect(list, &client) || (::GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL)) return;
    if (rows <= static_cast<size_t>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0))) return;
    const int bar = ::GetSystemMetricsForDpi(SM_CXVSCROLL, ::GetDpiForWindow(list));
    set_column_width(list, std::max(static_cast<int>(client.right) - bar, 0));
}

namespace {

// The selected row and the preview in the same paint: a selection that the
// preview does not show yet is shown there first (under Wine the list draws
// a row that the keys selected before the preview's message comes), and the
// preview is drawn right after the rows.
LRESULT paint_rows_and_preview(HWND list, HWND window) {
    auto* state = find_viewer_state(window);
    if (state && state->preview_refresh_posted)
        (void)app::run_window_guarded([&] { refresh_selected_preview(window, *state); });
    if (!paint_empty_list(list)) ::DefSubclassProc(list, WM_PAINT, 0, 0);
    if (state) paint_preview_now(window);
    return 0;
}

}  // namespace

LRESULT CALLBACK list_subclass_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR viewer) noexcept {
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(list, &list_subclass_proc, kListSubclassId);
    if (message == WM_PAINT && wparam == 0) return paint_rows_and_preview(list, reinterpret_cast<HWND>(viewer));
    const LRESULT result = ::DefSubclassProc(list, message, wparam, lparam);
    if (message == WM_SIZE) fit_list_column(list);
    // The selected row changes its colours with the focus.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) ::InvalidateRect(list, nullptr, FALSE);
    return result;
}

}  // namespace viewer

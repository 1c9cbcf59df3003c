#include "viewer/list_subclass.hpp"

#include "viewer/search_mark.hpp"

namespace viewer {

void fit_list_column(HWND list) {
    RECT client{};
    if (!::GetClientRect(list, &client)) return;
    const auto width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    if (width != client.right) ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(client.right, 0));
}

LRESULT CALLBACK list_subclass_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR) noexcept {
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(list, &list_subclass_proc, kListSubclassId);
    if (message == WM_PAINT && wparam == 0 && paint_empty_list(list)) return 0;
    const LRESULT result = ::DefSubclassProc(list, message, wparam, lparam);
    if (message == WM_SIZE) fit_list_column(list);
    // The selected row changes its colours with the focus.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) ::InvalidateRect(list, nullptr, FALSE);
    return result;
}

}  // namespace viewer

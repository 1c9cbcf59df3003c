#pragma once

#include <windows.h>
#include <commctrl.h>

namespace viewer {

inline constexpr UINT_PTR kListSubclassId = 3;

// The list's one column spans its client width whenever that changes (a
// vertical scroll bar that comes or goes with the rows changes it without
// any layout of the viewer's), and the rows are drawn again when the list
// gains or loses the focus. An empty list says what a search found (see
// search_mark.hpp). The rows and the preview are drawn in the same paint.
// Reference data: the viewer.
LRESULT CALLBACK list_subclass_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                    DWORD_PTR viewer) noexcept;

// Sets the column to the list's client width when it differs.
void fit_list_column(HWND list);

}  // namespace viewer

#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>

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
// While the list's redraw is held with `rows` rows told: narrows the column
// for the vertical scroll bar that the rows will bring. Under Wine the list
// that narrows it only once the bar has come lays out and draws its rows and
// scroll bar again for it (some 12 ms). A bar that goes widens the column
// only once it has gone: the wider column would bring a horizontal one.
void fit_list_column(HWND list, size_t rows);

}  // namespace viewer

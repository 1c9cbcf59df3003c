#pragma once

#include <windows.h>
#include <commctrl.h>

namespace viewer {

inline constexpr UINT_PTR kNoTabSubclassId = 1;
inline constexpr UINT_PTR kTreeSubclassId = 2;
inline constexpr UINT_PTR kSearchMarkSubclassId = 4;

// The tree's right clicks become WM_CONTEXTMENU to the viewer only when the
// press and the release hit the same node; Shift+F10 becomes the keyboard's
// WM_CONTEXTMENU. Reference data: the viewer.
LRESULT CALLBACK tree_subclass_proc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                    DWORD_PTR viewer) noexcept;

// Tab, Enter and Esc keep their dialog-navigation meaning in the read-only
// text preview.
LRESULT CALLBACK no_tab_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR) noexcept;

}  // namespace viewer

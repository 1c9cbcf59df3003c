#pragma once

#include <windows.h>
#include <commctrl.h>

namespace viewer {

inline constexpr UINT_PTR kNoTabSubclassId = 1;
inline constexpr UINT_PTR kTreeSubclassId = 2;
inline constexpr UINT_PTR kWholePaintSubclassId = 4;

// The tree's right clicks become WM_CONTEXTMENU to the viewer only when the
// press and the release hit the same node; Shift+F10 becomes the keyboard's
// WM_CONTEXTMENU. Reference data: the viewer.
LRESULT CALLBACK tree_subclass_proc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                    DWORD_PTR viewer) noexcept;

// The control is drawn whole, its background and its text in one copy (the
// search box, the mark beside it, the text preview): under Wine its pixels
// reach the screen whenever any thread of the program waits for a message,
// so a background filled and then written on in two steps can show without
// its text.
LRESULT CALLBACK whole_paint_subclass_proc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                           DWORD_PTR) noexcept;

// Tab, Enter and Esc keep their dialog-navigation meaning in the read-only
// text preview.
LRESULT CALLBACK no_tab_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR) noexcept;

}  // namespace viewer

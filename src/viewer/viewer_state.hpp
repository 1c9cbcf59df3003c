#pragma once

#include <cstdint>
#include <memory>

#include <windows.h>

#include "config/config.hpp"
#include "viewer/app_host.hpp"
#include "viewer/dpi_resources.hpp"
#include "viewer/layout.hpp"
#include "win/unique.hpp"

namespace viewer {

// The child controls' ids.
inline constexpr int IDC_VIEWER_TREE = 100;
inline constexpr int IDC_VIEWER_LIST = 101;
inline constexpr int IDC_VIEWER_TEXT_PREVIEW = 102;
inline constexpr int IDC_VIEWER_SEARCH = 103;
inline constexpr int IDC_VIEWER_IMAGE_PREVIEW = 104;

// Menu and accelerator commands of the viewer.
inline constexpr int IDM_ALWAYS_ON_TOP = 203;
inline constexpr int IDM_FOCUS_SEARCH = 205;
inline constexpr int IDM_MOVE_UP = 207;
inline constexpr int IDM_MOVE_DOWN = 208;

// The viewer window's record, kept with the window from its creation until
// WM_NCDESTROY. The application reads the placement and the modal flags and
// marks it closing when the message loop has ended.
struct ViewerState {
    std::shared_ptr<AppHost> host;

    ViewerDpiResources dpi;
    RowIcons row_icons;
    win::UniqueAccelerators accelerators;  // empty when it could not be made

    // Client size at 96 DPI as last restored, and the window's top-left corner
    // as last seen neither minimised nor maximised.
    uint32_t client_width_96 = kMinClientWidth96;
    uint32_t client_height_96 = kMinClientHeight96;
    config::ViewerPosition window_position;

    SplitterPlace splitters;
    SplitterKind splitter_drag = SplitterKind::None;
    int32_t splitter_grab = 0;

    HWND last_focus = nullptr;

    // Modal things; while one is open new dialogs and menus are refused and
    // notices wait.
    HWND open_dialog = nullptr;
    bool dialog_is_plain = false;
    bool dialog_pending = false;
    bool cancel_when_created = false;
    bool menu_open = false;
    uint8_t label_edit_state = 0;  // 0 idle, 1 requested, 2 editing, 3 ended

    bool always_on_top = false;
    bool preview_placeholder = false;
    // Set after the message loop has ended: from then on the window only
    // lets itself be destroyed.
    bool closing = false;
};

// The window's record, or null before it exists and after WM_NCDESTROY.
ViewerState* find_viewer_state(HWND viewer);

// Whether a menu, a dialog or a dialog about to open is in the way.
bool modal_ui_open(HWND viewer);

}  // namespace viewer

/*
 * Runs the viewer's main window: its procedure sends messages to layout, splitter dragging, row
 * and folder drags, menus, notifications, timers and the application's own wake and refresh
 * messages. The ViewerState filled in the constructor holds everything the handlers share, and
 * once it is marked closing only default handling remains. Sizes are kept at 96 DPI and scaled to
 * the window's DPI for layout, so WM_SIZE stores the unscaled client size unless the window is
 * being fitted to a screen. Work the application posts is held back while the mouse is held for
 * any drag and taken up when the drag ends.
 */
#include "viewer/viewer_window.hpp"

#include <windowsx.h>
#include <commctrl.h>

#include "runtime/messages.hpp"
#include "ui/menu_messages.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/folder_label_edit.hpp"
#include "viewer/image_results.hpp"
#include "viewer/list_control.hpp"
#include "viewer/list_subclass.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/search_mark.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_actions.hpp"
#include "viewer/viewer_menus.hpp"
#include "viewer/viewer_notify.hpp"

namespace viewer {

namespace {

uint32_t window_dpi(HWND window) { return ::GetDpiForWindow(window); }

// A missing child is skipped; TRUE repaints the child at its new place.
void move_child(HWND window, int id, const Rect& r) {
    if (HWND child = ::GetDlgItem(window, id)) ::MoveWindow(child, r.left, r.top, r.width(), r.height(), TRUE);
}

// The text preview through change_text_box, which keeps a long text's lines.
void move_text_preview(HWND window, const Rect& r) {
    HWND edit = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    if (!edit) return;
    RECT now{};
    ::GetWindowRect(edit, &now);
    const auto move = [&] { move_child(window, IDC_VIEWER_TEXT_PREVIEW, r); };
    // An unchanged size moves the box directly; only a resize goes through change_text_box.
    if (now.right - now.left == r.width() && now.bottom - now.top == r.height()) {
        move();
        return;
    }
    change_text_box(window, move);
}

// Every child gets the same font and redraw flag; the text preview's goes through change_text_box
// like its resize.
void set_child_fonts(HWND window, HFONT font, BOOL redraw) {
    const auto set_font = [&](int id) {
        if (HWND child = ::GetDlgItem(window, id))
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    };
    for (int id : {IDC_VIEWER_TREE, IDC_VIEWER_SEARCH, IDC_VIEWER_LIST, IDC_VIEWER_SEARCH_MARK}) set_font(id);
    change_text_box(window, [&] { set_font(IDC_VIEWER_TEXT_PREVIEW); });
}

// The icons stay owned by the DPI resources; the window only borrows the handles.
void set_window_icons(HWND window, const ViewerDpiResources& dpi) {
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(dpi.small_icon.get()));
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(dpi.large_icon.get()));
}

bool has_menu_bar(HWND window) { return ::GetMenu(window) != nullptr; }

// A drag of rows, folders or a splitter holds the mouse, or a cancelled drag
// waits for the right button's release.
bool mouse_drag_under_way(const ViewerState& state) {
    return dragging(state) || state.right_button_swallow || state.splitter_drag != SplitterKind::None;
}

}  // namespace

// Any change of width or height redraws the whole window; COLOR_BTNFACE + 1 is the system-colour
// brush form that window classes take.
void ViewerWindow::describe_class(WNDCLASSEXW& wc) {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

ViewerWindow::ViewerWindow(HWND window, Args&& args) {
    state.host = std::move(args.host);
    state.client_width_96 = args.client_width_96;
    state.client_height_96 = args.client_height_96;
    // While true, the WM_SIZE messages of creation leave the requested client size unchanged.
    state.fitting_to_screen = true;  // until create_viewer has sized and placed the window
    state.dpi = create_dpi_resources(window, window_dpi(window));
    state.row_icons = create_row_icons();
    // Ctrl+F focuses the search box and Alt+Up or Alt+Down move the selected row; the ids reach
    // on_viewer_command with code 1.
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'F', IDM_FOCUS_SEARCH},
        {FVIRTKEY | FALT, VK_UP, IDM_MOVE_UP},
        {FVIRTKEY | FALT, VK_DOWN, IDM_MOVE_DOWN},
    };
    // 3 is the number of entries in keys.
    state.accelerators = win::UniqueAccelerators(::CreateAcceleratorTableW(keys, 3));
}

// After the message loop ends, WM_CLOSE is swallowed so the window closes only by being destroyed,
// and everything else is handled by default without touching the state.
LRESULT ViewerWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (state.closing) {
        if (message == WM_CLOSE) return 0;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    const LRESULT result = handle_message(window, message, wparam, lparam);
    // The work that waited for the mouse is taken up once it is let go.
    if (state.wake_after_drag && !mouse_drag_under_way(state)) {
        state.wake_after_drag = false;
        (void)post_refresh(window);
    }
    return result;
}

// Cases that return consume the message; cases that break fall through to DefWindowProc at the
// end.
LRESULT ViewerWindow::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETMINMAXINFO:
        return on_get_min_max_info(window, lparam);
    case WM_SIZE:
        on_size(window, wparam, lparam);
        return 0;
    case WM_MOVE:
        on_move(window);
        break;
    case WM_DPICHANGED:
        on_dpi_changed_message(window, wparam, lparam);
        return 0;
    case WM_ACTIVATE:
        return on_activate(window, wparam, lparam);
    case WM_CLOSE: {
        auto host = state.host;
        host->close_requested(window);
        return 0;
    }
    case WM_ENDSESSION:
        if (wparam) {
            auto host = state.host;
            host->session_ending(window);
        }
        return 0;
    case WM_SHOWWINDOW:
        // lParam 0 marks a call to ShowWindow; shows and hides caused by a parent or by other
        // windows are ignored.
        if (lparam == 0) on_show_window(window, wparam);
        break;
    case WM_SETCURSOR:
        if (on_set_cursor(window, wparam, lparam)) return TRUE;
        break;
    case WM_LBUTTONDOWN:
        if (on_left_button_down(window, lparam)) return 0;
        break;
    case WM_MOUSEMOVE:
        // A splitter drag takes the mouse before a row or folder drag does.
        if (state.splitter_drag != SplitterKind::None) {
            on_mouse_move(window, lparam);
            return 0;
        }
        if (dragging(state)) {
            drag_move(window, state, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (state.splitter_drag != SplitterKind::None) {
            state.splitter_drag = SplitterKind::None;
            ::ReleaseCapture();
            return 0;
        }
        if (dragging(state)) {
            end_drag(window, state, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        // A right press during a drag cancels it and is consumed.
        if (right_press_cancels_drag(window, state)) return 0;
        break;
    case WM_RBUTTONUP:
        if (state.right_button_swallow) {
            cancel_drag(window, state);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to any other window, including to none through ReleaseCapture, ends
        // the splitter drag and any row or folder drag.
        state.splitter_drag = SplitterKind::None;
        // Capture taken again by the viewer itself is no loss.
        if (reinterpret_cast<HWND>(lparam) != window) cancel_drag(window, state);
        break;
    case WM_DRAWITEM:
        if (on_draw_item(lparam)) return TRUE;
        break;
    case WM_MEASUREITEM:
        return on_measure_item(window, message, wparam, lparam);
    case WM_MENUCHAR:
        if (auto result = ui::on_menu_char(static_cast<wchar_t>(LOWORD(wparam)), reinterpret_cast<HMENU>(lparam)))
            return *result;
        break;
    case WM_NOTIFY:
        if (auto result = on_notify(window, lparam)) return *result;
        break;
    case WM_CONTEXTMENU:
        if (on_context_menu(window, wparam, lparam)) return 0;
        break;
    case WM_COMMAND:
        if (auto result = on_viewer_command(window, state, wparam, lparam)) return *result;
        break;
    case WM_TIMER:
        // Only ids from TIMER_SEARCH_DELAY to TIMER_SEARCH_PREPARE go to on_viewer_timer; other
        // ids get default handling.
        if (wparam >= TIMER_SEARCH_DELAY && wparam <= TIMER_SEARCH_PREPARE) {
            on_viewer_timer(window, state, wparam);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        return on_ctl_color_static(window, wparam, lparam);
    case WM_ENTERMENULOOP:
        // wParam TRUE marks a TrackPopupMenu loop, which is left to default handling; only the
        // menu bar's loop sets menu_open here.
        if (wparam) break;
        state.menu_open = true;
        return 0;
    case WM_EXITMENULOOP:
        if (wparam) break;
        state.menu_open = false;
        (void)post_refresh(window);
        return 0;
    case app::WM_APP_WAKE: {
        // A stale menu bar is rebuilt first, even while a drag holds the mouse.
        rebuild_stale_menu_bar(window, state);
        // A box opened now would take the mouse and end the drag unasked.
        if (mouse_drag_under_way(state)) {
            state.wake_after_drag = true;
            return 0;
        }
        auto host = state.host;
        host->process_pending(window);
        return 0;
    }
    case app::WM_APP_SHOW_VIEWER:
        // Once shut-down has begun, a request to show the viewer leaves it hidden.
        if (!state.ending) show_viewer(window);
        return 0;
    case app::WM_APP_IMAGE_READY:
        on_image_result(window, state);
        return 0;
    case app::WM_APP_REFRESH_PREVIEW:
        on_refresh_preview(window, state);
        return 0;
    case app::WM_APP_LABEL_EDIT_DONE:
        rebuild_tree(window, state);
        return 0;
    case app::WM_APP_OPEN_FOLDER_ROW:
        // The flag makes repeated posts harmless: only the first one opens the folder.
        if (state.open_folder_pending) {
            state.open_folder_pending = false;
            open_folder_row(window, state, state.open_folder_id);
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// Before the state exists only the minimum track size is answered, so creation already keeps to
// the minimum.
std::optional<LRESULT> ViewerWindow::without_state(HWND window, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_GETMINMAXINFO) return on_get_min_max_info(window, lparam);
    return std::nullopt;
}

// The minimum frame is the frame around the 96-DPI minimum client size scaled to the current DPI,
// with the menu bar counted only when the window has one.
LRESULT ViewerWindow::on_get_min_max_info(HWND window, LPARAM lparam) {
    const uint32_t dpi = window_dpi(window);
    const SIZE frame = frame_size_for_client(scale(kMinClientWidth96, dpi), scale(kMinClientHeight96, dpi), dpi,
                                             has_menu_bar(window));
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMinTrackSize = {frame.cx, frame.cy};
    return 0;
}

void ViewerWindow::on_size(HWND window, WPARAM wparam, LPARAM lparam) {
    // Only a restored size is saved; a minimised or maximised size, or one made while fitting to a
    // screen, keeps the saved 96-DPI size.
    if (wparam == SIZE_RESTORED && !state.fitting_to_screen) {
        const uint32_t dpi = window_dpi(window);
        state.client_width_96 = static_cast<uint32_t>(unscale(LOWORD(lparam), dpi));
        state.client_height_96 = static_cast<uint32_t>(unscale(HIWORD(lparam), dpi));
    }
    layout_children(window);
}

void ViewerWindow::on_move(HWND window) {
    // Only a window that is neither minimised nor maximised records its corner.
    if (::IsIconic(window) || ::IsZoomed(window)) return;
    if (auto corner = window_position(window)) state.window_position = *corner;
}

void ViewerWindow::on_dpi_changed_message(HWND window, WPARAM wparam, LPARAM lparam) {
    // A splitter drag in progress ends before the layout changes under it.
    if (state.splitter_drag != SplitterKind::None) {
        state.splitter_drag = SplitterKind::None;
        ::ReleaseCapture();
    }
    on_dpi_changed(window, state, LOWORD(wparam));
    (void)rebuild_menu_bar(window, state, LOWORD(wparam));
    // lParam is the rectangle Windows suggests for the new DPI; a null one leaves the window's
    // rectangle alone.
    if (const auto* suggested = reinterpret_cast<const RECT*>(lparam))
        (void)set_window_rect(window, suggested->left, suggested->top, suggested->right - suggested->left,
                              suggested->bottom - suggested->top);
    // The size at the new DPI may be larger than that monitor's work area.
    if (!::IsZoomed(window) && !::IsIconic(window)) place_on_monitor(window);
    // The host hears of the change only after resources, menu, size and placement are settled.
    auto host = state.host;
    host->dpi_changed(window);
}

LRESULT ViewerWindow::on_activate(HWND window, WPARAM wparam, LPARAM lparam) {
    // On deactivation the focused child is remembered so activation can give focus back to it.
    if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(window, focus)) state.last_focus = focus;
    } else if (HIWORD(wparam) == 0 && state.last_focus && ::IsWindow(state.last_focus) &&
               ::IsChild(window, state.last_focus)) {
        ::SetFocus(state.last_focus);
        // Returning without default handling keeps DefWindowProc from moving focus to the window
        // itself.
        return 0;
    }
    return ::DefWindowProcW(window, WM_ACTIVATE, wparam, lparam);
}

void ViewerWindow::on_show_window(HWND window, WPARAM wparam) {
    auto host = state.host;
    // Shown, the repeating list redraw starts; hidden, it stops and the preview's resources are
    // released.
    if (wparam) {
        ::SetTimer(window, TIMER_LIST_REDRAW, kListRedrawMs, nullptr);
        host->viewer_shown(window);
    } else {
        (void)kill_timer(window, TIMER_LIST_REDRAW);
        release_preview(state);
        host->viewer_hidden(window);
    }
}

bool ViewerWindow::on_set_cursor(HWND window, WPARAM wparam, LPARAM lparam) {
    // Only the cursor over the viewer's own client area is set; over a splitter it becomes a
    // sizing arrow and TRUE keeps default handling from resetting it.
    if (reinterpret_cast<HWND>(wparam) != window || LOWORD(lparam) != HTCLIENT) return false;
    POINT p{};
    // The position comes from GetCursorPos, since WM_SETCURSOR carries no coordinates.
    if (!::GetCursorPos(&p) || !::ScreenToClient(window, &p)) return false;
    const auto layout = compute_layout(window);
    if (!layout) return false;
    const auto kind = splitter_at(*layout, p.x, p.y);
    if (kind == SplitterKind::None) return false;
    set_splitter_cursor(kind);
    return true;
}

// A left press on a splitter starts its drag: the grab offset is kept for drag_splitter and the
// mouse is captured so moves outside the window still arrive.
bool ViewerWindow::on_left_button_down(HWND window, LPARAM lparam) {
    const int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    const auto layout = compute_layout(window);
    if (!layout) return false;
    const auto kind = splitter_at(*layout, x, y);
    if (kind == SplitterKind::None) return false;
    state.splitter_drag = kind;
    state.splitter_grab = splitter_grab(*layout, kind, x, y);
    ::SetCapture(window);
    set_splitter_cursor(kind);
    return true;
}

void ViewerWindow::on_mouse_move(HWND window, LPARAM lparam) {
    set_splitter_cursor(state.splitter_drag);
    drag_splitter(window, state, state.splitter_grab, state.splitter_drag, GET_X_LPARAM(lparam),
                  GET_Y_LPARAM(lparam));
}

// Menu items are drawn first, then owner-drawn list rows; anything else gets default handling.
bool ViewerWindow::on_draw_item(LPARAM lparam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    if (!item) return false;
    if (ui::on_draw_menu_item(*item)) return true;
    if (item->CtlType != ODT_LISTVIEW) return false;
    draw_list_row(state, *item);
    return true;
}

// Only notifications from the tree and the list are handled; others return nothing.
std::optional<LRESULT> ViewerWindow::on_notify(HWND window, LPARAM lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (!header) return std::nullopt;
    if (header->idFrom == IDC_VIEWER_TREE) return on_tree_notify(window, state, *header);
    if (header->idFrom == IDC_VIEWER_LIST) return on_list_notify(window, state, *header);
    return std::nullopt;
}

bool ViewerWindow::on_context_menu(HWND window, WPARAM wparam, LPARAM lparam) {
    const auto from = reinterpret_cast<HWND>(wparam);
    if (from && from == ::GetDlgItem(window, IDC_VIEWER_LIST)) {
        // A right press that the tree took and that ended over the list is
        // only let go.
        if (lparam != -1 && std::exchange(state.tree_right_press, std::nullopt)) return true;
        show_list_menu(window, state, from, lparam);
        return true;
    }
    // Context menus from any window other than the list and the tree are left to default handling.
    if (!from || from != ::GetDlgItem(window, IDC_VIEWER_TREE)) return false;
    show_tree_menu(window, state, from, lparam);
    return true;
}

LRESULT ViewerWindow::on_ctl_color_static(HWND window, WPARAM wparam, LPARAM lparam) {
    // The default brush and background are kept; only the text colour changes, to grey for the
    // search mark and for the text preview while it shows its placeholder.
    const LRESULT brush = ::DefWindowProcW(window, WM_CTLCOLORSTATIC, wparam, lparam);
    const auto control = reinterpret_cast<HWND>(lparam);
    if ((state.preview_placeholder && control == ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW)) ||
        control == ::GetDlgItem(window, IDC_VIEWER_SEARCH_MARK))
        ::SetTextColor(reinterpret_cast<HDC>(wparam), ::GetSysColor(COLOR_GRAYTEXT));
    return brush;
}

LRESULT ViewerWindow::on_measure_item(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    // Menu items are measured first; owner-drawn list rows take the DPI's row height.
    if (item && ui::on_measure_menu_item(window, *item)) return TRUE;
    if (item && item->CtlType == ODT_LISTVIEW) {
        item->itemHeight = state.dpi.metrics.row_height;
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// Frame size from client size through AdjustWindowRectExForDpi with the viewer's style and no
// extended style; a 0 by 0 client gives just the borders, caption and, with with_menu, the menu
// bar.
SIZE frame_size_for_client(int32_t width, int32_t height, uint32_t dpi, bool with_menu) {
    RECT r{0, 0, width, height};
    ::AdjustWindowRectExForDpi(&r, kViewerStyle, with_menu, 0, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

// Without a state the search row is 24 pixels high and the splitters take their default places, so
// layout works before the state exists.
std::optional<ViewerLayout> compute_layout(HWND window) {
    RECT client{};
    if (!::GetClientRect(window, &client)) return std::nullopt;
    const auto* state = find_viewer_state(window);
    const int32_t search_height = state ? static_cast<int32_t>(state->dpi.metrics.search_height) : 24;
    return viewer::compute_layout(client.right, client.bottom, window_dpi(window), search_height,
                                  state ? state->splitters : SplitterPlace{});
}

// The text and image previews share one rectangle; while a picture is the preview source, a timer
// starts so it is looked at again for the new size.
void layout_children(HWND window) {
    const auto layout = compute_layout(window);
    if (!layout) return;
    move_child(window, IDC_VIEWER_TREE, layout->tree);
    layout_search_row(window, layout->search);
    move_child(window, IDC_VIEWER_LIST, layout->list);
    move_text_preview(window, layout->preview);
    move_child(window, IDC_VIEWER_IMAGE_PREVIEW, layout->preview);
    if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST)) {
        fit_list_column(list);
        // Moved, the list would keep what of its old picture still fits and
        // paint only the new parts, leaving rows half drawn.
        ::InvalidateRect(list, nullptr, TRUE);
    }
    // A picture shown in the preview is looked at again for the new size.
    if (auto* state = find_viewer_state(window); state && state->model.use()->preview_source)
        ::SetTimer(window, TIMER_PREVIEW_LAYOUT, kPreviewLayoutMs, nullptr);
}

// The vertical splitter sets the tree width and the horizontal one the preview height, both stored
// at 96 DPI, and the children are laid out again at once.
void drag_splitter(HWND window, ViewerState& state, int32_t grab, SplitterKind kind, int32_t x, int32_t y) {
    RECT client{};
    if (!::GetClientRect(window, &client)) return;
    const uint32_t dpi = window_dpi(window);
    if (kind == SplitterKind::Vertical) {
        state.splitters.tree_width_96 = dragged_tree_width_96(client.right, dpi, grab, x);
    } else if (kind == SplitterKind::Horizontal) {
        state.splitters.preview_height_96 = dragged_preview_height_96(
            client.bottom, dpi, static_cast<int32_t>(state.dpi.metrics.search_height), grab, y);
    }
    layout_children(window);
}

// No splitter leaves the cursor as it is.
void set_splitter_cursor(SplitterKind kind) {
    if (kind == SplitterKind::None) return;
    ::SetCursor(::LoadCursorW(nullptr, kind == SplitterKind::Vertical ? IDC_SIZEWE : IDC_SIZENS));
}

// The window's top-left corner in screen coordinates, or nothing when its rectangle cannot be
// read.
std::optional<config::ViewerPosition> window_position(HWND window) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return std::nullopt;
    return config::ViewerPosition{r.left, r.top};
}

// Pulls the window into the work area of its nearest monitor, passing fit_in_work_area the frame's
// right and bottom border widths, clamped at 0.
void place_on_monitor(HWND window) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    // An empty rectangle adjusted for the style grows by exactly the frame, so its right and
    // bottom are the border widths on those sides.
    RECT border{0, 0, 0, 0};
    ::AdjustWindowRectExForDpi(&border, kViewerStyle, FALSE, 0, window_dpi(window));
    const Rect work{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
    const Rect was{r.left, r.top, r.right, r.bottom};
    const Rect fitted = fit_in_work_area(was, work, std::max<LONG>(border.right, 0), std::max<LONG>(border.bottom, 0));
    // A window that already fits is left alone.
    if (fitted == was) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // When only the position changes, the size is left alone.
    if (fitted.width() == was.width() && fitted.height() == was.height()) flags |= SWP_NOSIZE;
    // Made smaller only to fit this screen: the size to save stays the user's.
    auto* state = find_viewer_state(window);
    // fitting_to_screen is forced on during SetWindowPos so the WM_SIZE it causes does not save a
    // size shrunk for this screen; the earlier value comes back afterwards, so during creation it
    // stays on.
    const bool fitting = state && std::exchange(state->fitting_to_screen, true);
    ::SetWindowPos(window, nullptr, fitted.left, fitted.top, fitted.width(), fitted.height(), flags);
    if (state) state->fitting_to_screen = fitting;
}

std::expected<void, win::SystemError> set_window_rect(HWND window, int x, int y, int width, int height) {
    if (!::SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE))
        return std::unexpected(win::SystemError::last());
    return {};
}

// The state, the window's z-order and the menu bar's check mark all follow the one flag; a window
// without state or menu bar still gets the z-order.
void apply_always_on_top(HWND window, bool on) {
    if (auto* state = find_viewer_state(window)) state->always_on_top = on;
    ::SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (HMENU menu = ::GetMenu(window))
        ::CheckMenuItem(menu, IDM_ALWAYS_ON_TOP, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void show_viewer(HWND window) {
    // A minimised window is restored before placement so the restored rectangle is the one fitted;
    // a normal one is placed before it is shown.
    if (::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
        if (!::IsZoomed(window)) place_on_monitor(window);
    } else {
        if (!::IsZoomed(window)) place_on_monitor(window);
        ::ShowWindow(window, SW_SHOW);
    }
    ::SetForegroundWindow(window);
    // The list takes focus each time the viewer is shown.
    if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST)) ::SetFocus(list);
}

void on_dpi_changed(HWND window, ViewerState& state, uint32_t dpi) {
    // The old resources are kept until the children have switched to the new font, image list and
    // icons, then freed at old = {}.
    ViewerDpiResources old = std::exchange(state.dpi, create_dpi_resources(window, dpi));
    set_child_fonts(window, state.dpi.font.get(), TRUE);
    set_tree_image_list(window, state);
    set_window_icons(window, state.dpi);
    old = {};
    // Row height, preview and layout are redone from the new metrics, then the whole window is
    // repainted.
    set_list_row_height(window);
    release_preview(state);
    layout_children(window);
    ::InvalidateRect(window, nullptr, TRUE);
}

// Ends every kind of modal UI at once: label edits, drags, the splitter, an open menu and an open
// or coming dialog.
void dismiss_modal_ui(HWND window) {
    auto* state = find_viewer_state(window);
    if (!state) return;
    if (state->label_edit_state == 1) state->refuse_label_edit = true;  // the coming edit fails to begin
    // An edit in progress ends now, with TRUE discarding the typed text.
    if (state->label_edit_state == 2) {
        if (HWND tree = ::GetDlgItem(window, IDC_VIEWER_TREE)) ::SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
    }
    cancel_drag(window, *state);
    if (state->splitter_drag != SplitterKind::None) {
        state->splitter_drag = SplitterKind::None;
        ::ReleaseCapture();
    }
    if (state->menu_open) ::EndMenu();
    if (HWND dialog = state->open_dialog) {
        // A plain dialog gets an IDCANCEL command; otherwise a task dialog's Cancel button is
        // clicked.
        if (state->dialog_is_plain) ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        else ::SendMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
        // With a dialog open, a pending dialog's flag is left alone until a later tick.
        return;
    }
    // A dialog on its way cancels itself as soon as its window exists.
    if (state->dialog_pending) state->cancel_when_created = true;
}

// Repeats every 500 ms; on_viewer_timer stops it once nothing modal remains.
void start_dismiss_timer(HWND window) { ::SetTimer(window, TIMER_DISMISS_MODALS, 500, nullptr); }

// All six viewer timers are killed, whether running or not.
void kill_viewer_timers(HWND window) {
    for (UINT_PTR id :
         {TIMER_SEARCH_DELAY, TIMER_LIST_REDRAW, TIMER_DISMISS_MODALS, TIMER_PREVIEW_LAYOUT, TIMER_PREVIEW_FILL,
          TIMER_SEARCH_PREPARE})
        (void)kill_timer(window, id);
}

}  // namespace viewer

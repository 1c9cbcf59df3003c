#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include <windows.h>

#include "viewer/app_host.hpp"
#include "viewer/layout.hpp"
#include "viewer/viewer_state.hpp"
#include "win/system_error.hpp"

namespace viewer {

// The main window TAVIN_Viewer: its record and its window procedure.
class ViewerWindow {
public:
    static constexpr wchar_t class_name[] = L"TAVIN_Viewer";
    static void describe_class(WNDCLASSEXW& wc);

    struct Args {
        std::shared_ptr<AppHost> host;
        uint32_t client_width_96 = kMinClientWidth96;
        uint32_t client_height_96 = kMinClientHeight96;
    };
    ViewerWindow(HWND window, Args&& args);

    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // The smallest size is kept from the very first WM_GETMINMAXINFO on.
    static std::optional<LRESULT> without_state(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    ViewerState state;

private:
    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT on_get_min_max_info(HWND window, LPARAM lparam);
    void on_size(HWND window, WPARAM wparam, LPARAM lparam);
    void on_move(HWND window);
    void on_dpi_changed_message(HWND window, WPARAM wparam, LPARAM lparam);
    LRESULT on_activate(HWND window, WPARAM wparam, LPARAM lparam);
    void on_show_window(HWND window, WPARAM wparam);
    bool on_set_cursor(HWND window, WPARAM wparam, LPARAM lparam);
    bool on_left_button_down(HWND window, LPARAM lparam);
    void on_mouse_move(HWND window, LPARAM lparam);
    bool on_draw_item(LPARAM lparam);
    std::optional<LRESULT> on_notify(HWND window, LPARAM lparam);
    bool on_context_menu(HWND window, WPARAM wparam, LPARAM lparam);
    LRESULT on_ctl_color_static(HWND window, WPARAM wparam, LPARAM lparam);
    LRESULT on_measure_item(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

// The window's style, for creating it and for sizing its frame.
inline constexpr DWORD kViewerStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The layout of the window's current client; nothing when the client cannot
// be read.
std::optional<ViewerLayout> compute_layout(HWND window);

// Moves the children to the layout of the current client.
void layout_children(HWND window);

// Stores where the dragged splitter now is and lays out again.
void drag_splitter(HWND window, ViewerState& state, int32_t grab, SplitterKind kind, int32_t x, int32_t y);

void set_splitter_cursor(SplitterKind kind);

// The window's top-left corner in screen coordinates.
std::optional<config::ViewerPosition> window_position(HWND window);

// Moves the window into its monitor's work area.
void place_on_monitor(HWND window);

std::expected<void, win::SystemError> set_window_rect(HWND window, int x, int y, int width, int height);

// Puts the window above all others (or not) and checks the menu command.
void apply_always_on_top(HWND window, bool on);

// Shows, restores and activates the window, focus on the list.
void show_viewer(HWND window);

// Replaces the DPI resources and lays out again at the new DPI.
void on_dpi_changed(HWND window, ViewerState& state, uint32_t dpi);

// Ends whatever modal interface is open: menus, dialogs, label edits, drags.
void dismiss_modal_ui(HWND window);

// The frame size of a window whose client is width × height at the DPI.
SIZE frame_size_for_client(int32_t width, int32_t height, uint32_t dpi, bool with_menu);

}  // namespace viewer

namespace viewer {

// Timer 3: dismiss what stays modal every 500 ms until nothing is left.
void start_dismiss_timer(HWND window);
// Every timer of the viewer stopped (shut-down).
void kill_viewer_timers(HWND window);

}  // namespace viewer

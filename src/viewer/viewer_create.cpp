/*
 * Creates the viewer's top-level window and its child controls. create_viewer sizes the frame at
 * the system DPI, keeps a stored position only when it lies on a monitor, creates the window, then
 * adds the children, icons and menu bar and resizes at the window's own DPI before fitting it to
 * its monitor and laying it out. The children come from the kChildren table, created in order by
 * create_children, which also gives them fonts, subclasses and per-control settings. Any failure
 * after the window exists goes through destroy_viewer and returns the system error.
 */
#include "viewer/viewer_create.hpp"

#include <commctrl.h>

#include "runtime/window_class.hpp"
#include "viewer/image_preview.hpp"
#include "viewer/list_control.hpp"
#include "viewer/list_subclass.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/search_mark.hpp"
#include "viewer/subclasses.hpp"
#include "viewer/text_box_word_breaks.hpp"
#include "viewer/tree_control.hpp"
#include "viewer/viewer_menus.hpp"
#include "viewer/viewer_window.hpp"

namespace viewer {

namespace {

// One row of the child table: control id, window class and style.
struct ChildSpec {
    int id;
    const wchar_t* class_name;
    DWORD style;
};

// The image preview's entry uses WS_CHILD alone, so it starts hidden and is no tab stop.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
const ChildSpec kChildren[] = {
    {IDC_VIEWER_TREE, WC_TREEVIEWW,
     kChild | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS},
    {IDC_VIEWER_SEARCH, WC_EDITW, kChild | ES_AUTOHSCROLL},
    // One row at a time: every command acts on the selected row alone.
    {IDC_VIEWER_LIST, WC_LISTVIEWW,
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER},
    {IDC_VIEWER_TEXT_PREVIEW, WC_EDITW, kChild | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY},
    {IDC_VIEWER_IMAGE_PREVIEW, ImagePreviewWindow::class_name, WS_CHILD},
};

std::expected<void, win::SystemError> create_children(HWND window, const ViewerState& state) {
    // The viewer's handle is the reference data of the tree, text preview and list subclasses, so
    // their procedures can reach the viewer.
    const auto viewer = reinterpret_cast<DWORD_PTR>(window);
    ImagePreviewWindow::Args preview_args;
    for (const auto& spec : kChildren) {
        // Only the image preview receives creation arguments, through its create parameters; every
        // other child gets none.
        void* params = spec.id == IDC_VIEWER_IMAGE_PREVIEW ? &preview_args : nullptr;
        // All children start at zero size; layout_children places them once the window has its
        // final size.
        HWND child = ::CreateWindowExW(WS_EX_CLIENTEDGE, spec.class_name, L"", spec.style, 0, 0, 0, 0, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)),
                                       ::GetModuleHandleW(nullptr), params);
        if (!child) return std::unexpected(win::SystemError::last());
        // The image preview draws a picture and gets no font; every other child shares the DPI
        // font held in state.
        if (spec.id != IDC_VIEWER_IMAGE_PREVIEW)
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(state.dpi.font.get()), FALSE);
        if (spec.id == IDC_VIEWER_SEARCH) {
            ::SendMessageW(child, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"検索（タイトルとテキスト）"));
            ::SetWindowSubclass(child, &whole_paint_subclass_proc, kWholePaintSubclassId, 0);
        }
        if (spec.id == IDC_VIEWER_TREE) ::SetWindowSubclass(child, &tree_subclass_proc, kTreeSubclassId, viewer);
        // Several subclasses sit on one control because each uses its own subclass id.
        if (spec.id == IDC_VIEWER_TEXT_PREVIEW) {
            ::SetWindowSubclass(child, &no_tab_subclass_proc, kNoTabSubclassId, 0);
            ::SetWindowSubclass(child, &preview_fill_subclass_proc, kPreviewFillSubclassId, viewer);
            // Never seen erased: a long text's box is grey for tens of
            // milliseconds between its erase and its text under Wine.
            ::SetWindowSubclass(child, &whole_paint_subclass_proc, kWholePaintSubclassId, 0);
            ::SendMessageW(child, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&text_box_word_break));
        }
        if (spec.id == IDC_VIEWER_LIST) {
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            // A report-mode list draws its rows only within a column, so one is inserted even
            // though no header is shown.
            column.cx = 100;
            ::SendMessageW(child, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            // Its rows are drawn in memory and shown in one copy: under Wine
            // a list erased and then drawn row by row can show empty while
            // another thread of the program lets its pixels reach the screen.
            ::SendMessageW(child, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
            ::SetWindowSubclass(child, &list_subclass_proc, kListSubclassId, viewer);
        }
    }
    // The search mark is made last, with the same font; its failure is this function's result.
    return create_search_mark(window, state.dpi.font.get());
}

}  // namespace

ViewerSettings viewer_settings(const config::Config& config) {
    return {config.general.viewer_width, config.general.viewer_height, config.general.viewer_position,
            config.general.viewer_always_on_top};
}

std::expected<HWND, win::SystemError> create_viewer(std::shared_ptr<AppHost> host, const ViewerSettings& settings) {
    // The list and tree classes are initialised before create_children asks for them by class
    // name.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    app::register_window_class<ImagePreviewWindow>();

    const auto client = client_size_96(settings.viewer_width, settings.viewer_height);
    const bool with_menu = true;
    // The window has no DPI of its own yet, so the first frame size is scaled at the system DPI
    // and corrected once the window exists.
    const uint32_t system_dpi = ::GetDpiForSystem();
    const SIZE frame = frame_size_for_client(scale(client.width, system_dpi), scale(client.height, system_dpi),
                                             system_dpi, with_menu);

    app::WindowPlace place;
    place.style = kViewerStyle;
    place.title = L"TAVIN";
    place.width = frame.cx;
    place.height = frame.cy;
    // MonitorFromRect with MONITOR_DEFAULTTONULL gives null when the stored rectangle touches no
    // monitor; place then keeps its default position.
    if (const auto& stored = settings.viewer_position) {
        const Rect r = rect_at(stored->x, stored->y, frame.cx, frame.cy);
        const RECT wanted{r.left, r.top, r.right, r.bottom};
        if (::MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL)) {
            place.x = stored->x;
            place.y = stored->y;
        }
    }
    auto created = app::create_window<ViewerWindow>(place, {std::move(host), client.width, client.height});
    if (!created) return std::unexpected(created.error());
    HWND window = *created;
    // create_window succeeded, so the state it set up is looked up from the window handle.
    auto* state = find_viewer_state(window);

    // From here on the window exists, so each failure destroys it before returning the error.
    if (auto children = create_children(window, *state); !children) {
        destroy_viewer(window);
        return std::unexpected(children.error());
    }
    set_list_row_height(window);
    set_tree_image_list(window, *state);
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state->dpi.small_icon.get()));
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(state->dpi.large_icon.get()));

    // The DPI of the monitor the window was created on, which may differ from the system DPI used
    // above.
    const uint32_t dpi = ::GetDpiForWindow(window);
    // Given after creation rather than to CreateWindowExW: a window that
    // fails to be created destroys the menu it was given.
    if (auto bar = rebuild_menu_bar(window, *state, dpi); !bar) {
        destroy_viewer(window);
        return std::unexpected(bar.error());
    }
    // The frame is resized for the same client size at the window's own DPI, keeping its position.
    const SIZE sized = frame_size_for_client(scale(client.width, dpi), scale(client.height, dpi), dpi, with_menu);
    ::SetWindowPos(window, nullptr, 0, 0, sized.cx, sized.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Wherever it came from, the window fits its monitor's work area: a size
    // at a high DPI may be larger than the screen.
    place_on_monitor(window);
    state->fitting_to_screen = false;
    // The corner is recorded only when window_position can read it.
    if (auto corner = window_position(window)) state->window_position = *corner;
    layout_children(window);
    apply_always_on_top(window, settings.always_on_top);
    return window;
}

void destroy_viewer(HWND window) {
    // Detaching first keeps DestroyWindow from destroying a menu bar the state's record still
    // owns.
    if (auto* state = find_viewer_state(window)) release_menu_bar(*state);
    ::DestroyWindow(window);
}

}  // namespace viewer

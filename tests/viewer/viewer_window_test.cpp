// The real viewer window driven with a fake application.
#include "viewer/viewer_window.hpp"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "fake_host.hpp"
#include "runtime/messages.hpp"
#include "viewer/task_dialog.hpp"
#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace {

using viewer_test::FakeHost;

RECT client_rect(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

// Takes the child's screen rectangle and maps both of its corners into the viewer's client
// coordinates, in the form compute_layout returns.
viewer::Rect child_rect(HWND viewer, int id) {
    HWND child = ::GetDlgItem(viewer, id);
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, viewer, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// Within its monitor's work area, but for the frame's invisible border at
// the sides and the bottom.
bool fits_work_area(HWND window) {
    // An empty rectangle adjusted for the frame comes out with right and bottom equal to the
    // frame's thickness on those sides. For example, with border.right at 7 and a work area ending
    // at x 1920, a right edge up to 1927 passes. The top edge is given no allowance.
    MONITORINFO monitor{sizeof monitor};
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT border{};
    ::AdjustWindowRectExForDpi(&border, viewer::kViewerStyle, FALSE, 0, ::GetDpiForWindow(window));
    RECT r{};
    ::GetWindowRect(window, &r);
    const RECT& work = monitor.rcWork;
    return r.left >= work.left - border.right && r.right <= work.right + border.right && r.top >= work.top &&
           r.bottom <= work.bottom + border.bottom;
}

// Has no SetUp, so each test creates its viewer with the settings it needs.
class ViewerWindowTest : public ::testing::Test {
protected:
    void create(viewer::ViewerSettings settings = {}) {
        auto made = viewer::create_viewer(host, settings);
        ASSERT_TRUE(made) << made.error();
        window = *made;
    }
    // A test that failed before creating a window leaves the handle null, and nothing is
    // destroyed.
    void TearDown() override {
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
    }
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    HWND window = nullptr;
};

TEST_F(ViewerWindowTest, ItsChildrenSizeAndStateAtStart) {
    // A width and height of 0 are asked for, and the client below comes out at 400 × 300.
    create({0, 0, std::nullopt, true});
    EXPECT_FALSE(::IsWindowVisible(window)) << "shown by the start-up code";
    wchar_t title[16] = {};
    ::GetWindowTextW(window, title, 16);
    EXPECT_STREQ(title, L"TAVIN");

    const auto dpi = ::GetDpiForWindow(window);
    const RECT client = client_rect(window);
    // The client is 400 × 300 in 96-DPI units, scaled to the window's DPI.
    EXPECT_EQ(client.right, viewer::scale(400, dpi));
    EXPECT_EQ(client.bottom, viewer::scale(300, dpi));

    const struct {
        int id;
        const wchar_t* class_name;
    } children[] = {{viewer::IDC_VIEWER_TREE, L"SysTreeView32"},
                    {viewer::IDC_VIEWER_LIST, L"SysListView32"},
                    {viewer::IDC_VIEWER_TEXT_PREVIEW, L"Edit"},
                    {viewer::IDC_VIEWER_SEARCH, L"Edit"},
                    {viewer::IDC_VIEWER_IMAGE_PREVIEW, L"TAVIN_ImagePreview"}};
    for (const auto& c : children) {
        SCOPED_TRACE(c.id);
        HWND child = ::GetDlgItem(window, c.id);
        ASSERT_TRUE(child);
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        EXPECT_EQ(_wcsicmp(name, c.class_name), 0) << std::wstring(name);
    }
    // The image preview starts out hidden.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, viewer::IDC_VIEWER_IMAGE_PREVIEW)));

    const auto layout = viewer::compute_layout(window);
    ASSERT_TRUE(layout);
    // The children are placed exactly where compute_layout puts them.
    EXPECT_EQ(child_rect(window, viewer::IDC_VIEWER_TREE), layout->tree);
    EXPECT_EQ(child_rect(window, viewer::IDC_VIEWER_LIST), layout->list);
    EXPECT_EQ(child_rect(window, viewer::IDC_VIEWER_TEXT_PREVIEW), layout->preview);

    const auto* state = viewer::find_viewer_state(window);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->always_on_top);
    EXPECT_TRUE(state->accelerators);
    EXPECT_EQ(state->client_width_96, 400u);
    EXPECT_EQ(state->client_height_96, 300u);
    MINMAXINFO limits{};
    ::SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The smallest tracking size is the frame around a 400 × 300 client, the same size the zero
    // request gave.
    const SIZE smallest = viewer::frame_size_for_client(viewer::scale(400, dpi), viewer::scale(300, dpi), dpi, true);
    EXPECT_EQ(limits.ptMinTrackSize.x, smallest.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, smallest.cy);
    for (const auto& icon : state->row_icons) EXPECT_TRUE(icon);
}

TEST_F(ViewerWindowTest, AStoredPlaceOnAMissingMonitorIsLeftToWindows) {
    // -40000 lies outside any monitor, so the stored place is ignored and the window ends up well
    // inside the desktop, past -20000.
    create({500, 400, config::ViewerPosition{-40000, -40000}, false});
    RECT r{};
    ::GetWindowRect(window, &r);
    EXPECT_GT(r.left, -20000);
    EXPECT_GT(r.top, -20000);
}

TEST_F(ViewerWindowTest, AStoredPlacePartlyOffItsMonitorIsPulledIntoTheWorkArea) {
    MONITORINFO monitor{sizeof monitor};
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // A place 100 px from the work area's right edge, with a 500-wide window, would overhang that
    // edge.
    create({500, 400, config::ViewerPosition{monitor.rcWork.right - 100, monitor.rcWork.top + 10}, false});
    RECT r{};
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.top, monitor.rcWork.top + 10);
    EXPECT_LT(r.right, monitor.rcWork.right + 20) << "right edge pulled in, but for the invisible border";
    // The state records the place the window really got, not the stored one.
    EXPECT_EQ(viewer::find_viewer_state(window)->window_position, (config::ViewerPosition{r.left, r.top}));
}

TEST_F(ViewerWindowTest, ADpiChangeRemakesTheResourcesAndKeepsSplittersIn96DpiUnits) {
    create();
    auto* state = viewer::find_viewer_state(window);
    // Splitter positions are kept in 96-DPI units, so they must come through the DPI change
    // unchanged.
    state->splitters = {200, 150};
    const HFONT old_font = state->dpi.font.get();
    const uint32_t dpi = ::GetDpiForWindow(window);
    const uint32_t next = dpi == 144 ? 96 : 144;

    // The suggested 1200 × 900 scaled to the new DPI may be larger than the screen.
    RECT suggested{0, 0, viewer::scale(1200, next), viewer::scale(900, next)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_TRUE(fits_work_area(window)) << "the suggested size is made to fit the screen";

    EXPECT_EQ(state->dpi.dpi, next);
    EXPECT_NE(state->dpi.font.get(), old_font);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(window, viewer::IDC_VIEWER_LIST), WM_GETFONT, 0, 0)),
              state->dpi.font.get());
    // (32 × 144 + 32) / 96 = 4640 / 96 = 48 at 144, and (3072 + 32) / 96 = 32 at 96.
    EXPECT_EQ(state->dpi.metrics.icon_size, (32 * next + 32) / 96);
    int side = 0, unused = 0;
    HWND tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
    ASSERT_TRUE(::ImageList_GetIconSize(TreeView_GetImageList(tree, TVSIL_NORMAL), &side, &unused));
    EXPECT_EQ(side, viewer::scale(16, next));
    // The remade tree image list holds three images.
    EXPECT_EQ(::ImageList_GetImageCount(state->dpi.tree_images.get()), 3);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), state->dpi.small_icon.get());
    HWND list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
    ::SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
    RECT row{LVIR_BOUNDS};
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    // The height of a measured row matches the row height in the DPI metrics.
    EXPECT_EQ(static_cast<uint32_t>(row.bottom - row.top), state->dpi.metrics.row_height);
    EXPECT_TRUE(state->dpi.small_icon);
    EXPECT_EQ(state->splitters.tree_width_96, 200u);
    EXPECT_EQ(state->splitters.preview_height_96, 150u);
    // The DPI change is reported to the host as a single call.
    EXPECT_EQ(host->calls, std::vector<std::string>{"dpi_changed"});
    // Wine keeps the window's own DPI, so the layout is checked at it.
    const auto layout = viewer::compute_layout(window);
    ASSERT_TRUE(layout);
    EXPECT_EQ(child_rect(window, viewer::IDC_VIEWER_TREE), layout->tree);
}

TEST_F(ViewerWindowTest, MessagesBecomeTheApplicationsOperations) {
    create();
    struct Case {
        UINT message;
        WPARAM wparam;
        std::vector<std::string> calls;
    };
    // Each message with its wParam and the host calls it must cause. Every message returns 0, and
    // WM_ENDSESSION with FALSE causes no call.
    const Case cases[] = {
        {app::WM_APP_WAKE, 0, {"process_pending"}},
        {WM_CLOSE, 0, {"close_requested"}},
        {WM_ENDSESSION, TRUE, {"session_ending"}},
        {WM_ENDSESSION, FALSE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        host->calls.clear();
        EXPECT_EQ(::SendMessageW(window, c.message, c.wparam, 0), 0);
        EXPECT_EQ(host->calls, c.calls);
    }
    host->calls.clear();
    ::ShowWindow(window, SW_SHOW);
    ::ShowWindow(window, SW_HIDE);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"viewer_shown", "viewer_hidden"}));

    // Another start asks for the viewer: shown, unless shut-down has begun.
    ::SendMessageW(window, app::WM_APP_SHOW_VIEWER, 0, 0);
    EXPECT_TRUE(::IsWindowVisible(window));
    ::ShowWindow(window, SW_HIDE);
    // ending set by hand stands for a shut-down that has begun.
    viewer::find_viewer_state(window)->ending = true;
    ::SendMessageW(window, app::WM_APP_SHOW_VIEWER, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(window)) << "a viewer on its way out stays hidden";

    // After the message loop the window only lets itself be destroyed.
    viewer::find_viewer_state(window)->closing = true;
    host->calls.clear();
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ::SendMessageW(window, app::WM_APP_WAKE, 0, 0);
    // With closing set, both WM_CLOSE and the wake reach the host as nothing, and the window
    // survives.
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(::IsWindow(window));
}

TEST_F(ViewerWindowTest, DraggingTheSplittersMovesTheChildren) {
    create({600, 500, std::nullopt, false});
    const auto before = viewer::compute_layout(window);
    ASSERT_TRUE(before);
    const auto* state = viewer::find_viewer_state(window);
    // One pixel inside the vertical splitter, 10 px from the top.
    const int x = before->vertical_splitter.left + 1, y = 10;
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(state->splitter_drag, viewer::SplitterKind::Vertical);
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 40, y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x + 40, y));
    EXPECT_EQ(state->splitter_drag, viewer::SplitterKind::None);
    // After the drag the tree width is set in 96-DPI units.
    ASSERT_TRUE(state->splitters.tree_width_96);
    // The tree's right edge moves by the 40 px the mouse moved.
    EXPECT_EQ(child_rect(window, viewer::IDC_VIEWER_TREE).right, before->tree.right + 40);
}

// Moved, the list would keep what of its old picture still fits and paint
// only the new parts: after a splitter drag it is painted again whole.
TEST_F(ViewerWindowTest, TheListIsPaintedWholeAfterASplitterDrag) {
    create({600, 500, std::nullopt, false});
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    HWND list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
    const struct {
        const char* name;
        bool vertical;
        int by;
    } drags[] = {{"the tree narrower", true, -40}, {"the tree wider", true, 40}, {"the list lower", false, 40}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        const auto layout = viewer::compute_layout(window);
        ASSERT_TRUE(layout);
        // A vertical drag starts 1 px into the vertical splitter; a horizontal one starts 10 px
        // into the list's width and 1 px into the horizontal splitter.
        const POINT from = drag.vertical ? POINT{layout->vertical_splitter.left + 1, 10}
                                         : POINT{layout->list.left + 10, layout->horizontal_splitter.top + 1};
        const POINT to = drag.vertical ? POINT{from.x + drag.by, from.y} : POINT{from.x, from.y + drag.by};
        ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        RECT client{}, bounds{};
        ::GetClientRect(list, &client);
        // The update region is compared with a region covering the list's whole client area; any
        // part left out fails, and its bounds are printed.
        HRGN invalid = ::CreateRectRgn(0, 0, 0, 0), whole = ::CreateRectRgnIndirect(&client);
        ::GetUpdateRgn(list, invalid, FALSE);
        ::GetRgnBox(invalid, &bounds);
        EXPECT_TRUE(::EqualRgn(invalid, whole)) << "to paint: " << bounds.left << "," << bounds.top << " to "
                                                << bounds.right << "," << bounds.bottom;
        ::DeleteObject(invalid);
        ::DeleteObject(whole);
    }
}

// At 144 DPI the default 900 × 700 is 1350 × 1050 pixels, more than many
// screens: the window fits its monitor's work area at start and when shown,
// and the size to save stays the one asked for.
TEST_F(ViewerWindowTest, AWindowLargerThanTheScreenFitsItsWorkArea) {
    create({5000, 4000, std::nullopt, false});
    const auto fits = [&] { return fits_work_area(window); };
    EXPECT_TRUE(fits());
    const auto* state = viewer::find_viewer_state(window);
    // The size asked for is kept as the size to save, although the window was shrunk to fit.
    EXPECT_EQ(state->client_width_96, 5000u);
    EXPECT_EQ(state->client_height_96, 4000u);

    // Grown past the screen while hidden: shown, it fits again.
    ::SetWindowPos(window, nullptr, -300, 200, 6000, 5000, SWP_NOZORDER | SWP_NOACTIVATE);
    // Makes sure the move really pushed the window past the work area, so that the check after
    // show_viewer proves something.
    ASSERT_FALSE(fits());
    viewer::show_viewer(window);
    EXPECT_TRUE(fits());
}

// The shut-down's dismissal closes a task dialog that the viewer shows.
HWND g_viewer = nullptr;
// Set from inside the task dialog's loop, so that the test can check afterwards whether the viewer
// counted the dialog as modal UI.
bool g_seen_open = false;
// A thread timer, since it is created with no window, that fires from the dialog's loop. It waits
// until the viewer records the dialog as open, notes the modal state, kills itself by the id the
// system assigned, and then dismisses.
void CALLBACK dismiss_when_open(HWND, UINT, UINT_PTR id, DWORD) {
    if (!viewer::find_viewer_state(g_viewer)->open_dialog) return;
    g_seen_open = viewer::modal_ui_open(g_viewer);
    ::KillTimer(nullptr, id);
    viewer::dismiss_modal_ui(g_viewer);
}

TEST_F(ViewerWindowTest, ATaskDialogIsKnownWhileOpenAndDismissedAtShutDown) {
    create();
    g_viewer = window;
    TASKDIALOGCONFIG config{sizeof config};
    config.hwndParent = window;
    config.pszWindowTitle = L"TAVIN";
    config.pszContent = L"テスト";
    config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    ::SetTimer(nullptr, 0, 20, &dismiss_when_open);
    // Blocks until the dialog closes; the dismissal ends it with IDCANCEL.
    const auto button = viewer::show_task_dialog(window, config);
    ASSERT_TRUE(button) << button.error();
    EXPECT_EQ(*button, IDCANCEL);
    EXPECT_TRUE(g_seen_open);
    EXPECT_FALSE(viewer::modal_ui_open(window));
    MSG msg;
    // Nothing has pumped since the dialog closed, so the wake it posted is still queued.
    EXPECT_TRUE(::PeekMessageW(&msg, window, app::WM_APP_WAKE, app::WM_APP_WAKE, PM_REMOVE)) << "woken afterwards";
}

}  // namespace

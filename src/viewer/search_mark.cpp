#include "viewer/search_mark.hpp"

#include <commctrl.h>

#include <string>

#include "utf/wide.hpp"
#include "viewer/subclasses.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"
#include "win/buffered_paint.hpp"
#include "win/unique.hpp"

namespace viewer {

namespace {

void move_to(HWND child, const Rect& r) {
    if (child) ::MoveWindow(child, r.left, r.top, r.width(), r.height(), TRUE);
}

// The mark's text in the viewer's font with a margin on either side.
int32_t mark_width(HWND mark, const ViewerState& state) {
    const std::wstring text = utf::widen(kSearchReadingText);
    win::WindowDc dc(mark);
    if (!dc) return 0;
    win::SelectGuard font(dc.get(), state.dpi.font.get());
    SIZE size{};
    if (!::GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx + 2 * static_cast<int32_t>(state.dpi.metrics.margin);
}

bool reading(const ViewerState& state) { return state.search_progress == SearchProgress::Reading; }

}  // namespace

std::expected<void, win::SystemError> create_search_mark(HWND window, HFONT font) {
    const std::wstring text = utf::widen(kSearchReadingText);
    HWND mark = ::CreateWindowExW(0, WC_STATICW, text.c_str(), WS_CHILD | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0,
                                  0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_VIEWER_SEARCH_MARK)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!mark) return std::unexpected(win::SystemError::last());
    ::SetWindowSubclass(mark, &whole_paint_subclass_proc, kWholePaintSubclassId, 0);
    ::SendMessageW(mark, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return {};
}

namespace {

constexpr UINT kUnseen = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

// The mark takes its place drawn whole, over the search box's old pixels,
// before the box gives way to it: the viewer's bare background never shows
// there. Painted at once, too: the caller may hold the thread a while (a long
// text for the preview) before the next paint.
void show_mark(HWND window, HWND mark, const ViewerState& state, const Rect& row) {
    const SearchRow split = split_search_row(row, mark_width(mark, state));
    ::SetWindowPos(mark, nullptr, split.mark.left, split.mark.top, split.mark.width(), split.mark.height(),
                   kUnseen | SWP_SHOWWINDOW);
    ::InvalidateRect(mark, nullptr, FALSE);
    ::UpdateWindow(mark);
    if (HWND box = ::GetDlgItem(window, IDC_VIEWER_SEARCH)) {
        ::SetWindowPos(box, nullptr, split.box.left, split.box.top, split.box.width(), split.box.height(), kUnseen);
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

// The other way round: the mark goes first, leaving nothing to repaint,
// its pixels staying until the box, stretched over them, is drawn whole with
// its text at once. A box moved and left to a later paint shows without its
// text while the caller holds the thread.
void hide_mark(HWND window, HWND mark, const Rect& row) {
    ::SetWindowPos(mark, nullptr, 0, 0, 0, 0, kUnseen | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    if (HWND box = ::GetDlgItem(window, IDC_VIEWER_SEARCH)) {
        ::SetWindowPos(box, nullptr, row.left, row.top, row.width(), row.height(), kUnseen);
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
}

}  // namespace

void show_search_progress(HWND window, SearchProgress progress) {
    auto* state = find_viewer_state(window);
    if (!state || state->search_progress == progress) return;
    const bool was_reading = reading(*state);
    state->search_progress = progress;
    if (was_reading != reading(*state)) {
        const auto layout = compute_layout(window);
        HWND mark = ::GetDlgItem(window, IDC_VIEWER_SEARCH_MARK);
        if (layout && mark) {
            if (reading(*state)) show_mark(window, mark, *state, layout->search);
            else hide_mark(window, mark, layout->search);
        } else {
            if (layout) layout_search_row(window, layout->search);
            if (mark) ::ShowWindow(mark, reading(*state) ? SW_SHOWNA : SW_HIDE);
        }
    }
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (list && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0) ::InvalidateRect(list, nullptr, TRUE);
}

void layout_search_row(HWND window, const Rect& row) {
    const auto* state = find_viewer_state(window);
    HWND mark = ::GetDlgItem(window, IDC_VIEWER_SEARCH_MARK);
    const int32_t width = state && mark && reading(*state) ? mark_width(mark, *state) : 0;
    const SearchRow split = split_search_row(row, width);
    move_to(::GetDlgItem(window, IDC_VIEWER_SEARCH), split.box);
    move_to(mark, split.mark);
}

bool paint_empty_list(HWND list) {
    if (::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 0) return false;
    const auto* state = find_viewer_state(::GetParent(list));
    if (!state) return false;
    const std::string_view text = empty_list_text(state->search_progress);
    if (text.empty()) return false;
    const auto margin = static_cast<LONG>(state->dpi.metrics.margin);
    const std::wstring wide = utf::widen(text);
    win::paint_buffered(list, [&](HDC dc, const RECT& client) {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
        win::SelectGuard font(dc, state->dpi.font.get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        RECT line{client.left + margin, client.top + 2 * margin, client.right - margin, client.bottom};
        ::DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &line,
                    DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    });
    return true;
}

}  // namespace viewer

#include "viewer/search_mark.hpp"

#include <commctrl.h>

#include <string>

#include "utf/wide.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/viewer_window.hpp"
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
    ::SendMessageW(mark, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return {};
}

void show_search_progress(HWND window, SearchProgress progress) {
    auto* state = find_viewer_state(window);
    if (!state || state->search_progress == progress) return;
    const bool was_reading = reading(*state);
    state->search_progress = progress;
    if (was_reading != reading(*state)) {
        if (const auto layout = compute_layout(window)) layout_search_row(window, layout->search);
        if (HWND mark = ::GetDlgItem(window, IDC_VIEWER_SEARCH_MARK))
            ::ShowWindow(mark, reading(*state) ? SW_SHOWNA : SW_HIDE);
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
    win::PaintGuard paint(list);
    if (!paint) return true;
    RECT client{};
    ::GetClientRect(list, &client);
    ::FillRect(paint.dc(), &client, ::GetSysColorBrush(COLOR_WINDOW));
    win::SelectGuard font(paint.dc(), state->dpi.font.get());
    ::SetBkMode(paint.dc(), TRANSPARENT);
    ::SetTextColor(paint.dc(), ::GetSysColor(COLOR_GRAYTEXT));
    const auto margin = static_cast<LONG>(state->dpi.metrics.margin);
    RECT line{client.left + margin, client.top + 2 * margin, client.right - margin, client.bottom};
    std::wstring wide = utf::widen(text);
    ::DrawTextW(paint.dc(), wide.data(), static_cast<int>(wide.size()), &line,
                DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return true;
}

}  // namespace viewer

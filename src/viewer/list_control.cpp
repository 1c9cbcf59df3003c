#include "viewer/list_control.hpp"

#include <algorithm>
#include <unordered_set>

#include "utf/wide.hpp"
#include "viewer/drag_drop.hpp"
#include "viewer/image_results.hpp"
#include "viewer/list_selection.hpp"
#include "viewer/list_subclass.hpp"
#include "viewer/redraw_held.hpp"
#include "viewer/row_info.hpp"
#include "viewer/row_lookup.hpp"
#include "win/unique.hpp"

namespace viewer {

namespace {

int first_selected(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::optional<ListRow> row_at(ViewerState& state, int index) { return row_at(state.model.use()->rows, index); }

// Drops the thumbnails of rows that are gone, and tells the image loader that
// nobody wants them any more; then puts the new rows in place. The pictures
// asked for are a few hundred at most and the rows may be thousands: each
// row is looked up among the pictures, not each picture among the rows.
void replace_rows(ViewerState& state, ListRows rows) {
    std::unordered_set<EntryId> asked;
    {
        auto link = state.image_loader.use();
        if (link->requests)
            for (const auto& id : link->wanted->ids()) asked.insert(id);
    }
    std::unordered_set<EntryId> listed;
    const auto still_listed = [&](const EntryId& id) { return listed.contains(id); };
    {
        auto model = state.model.use();
        for (const auto& id : model->thumbnails.ids()) asked.insert(id);
        for (size_t i = 0; i < rows.size() && listed.size() < asked.size(); ++i)
            if (asked.contains(rows.id(i))) listed.insert(rows.id(i));
        model->thumbnails.keep_if(still_listed);
        model->rows = std::move(rows);
    }
    auto link = state.image_loader.use();
    if (link->requests) link->wanted->keep_if(still_listed);
}

// Clears selection and focus. The list selects one row at most, and focuses
// one: clearing those two, rather than every row, costs the same for any
// number of rows.
void clear_selection(HWND list, std::optional<size_t> selected) {
    const auto count = static_cast<size_t>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (selected && *selected < count) set_row_state(list, static_cast<int>(*selected), 0);
    const int focused =
        static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (focused >= 0) set_row_state(list, focused, 0);
}

HICON row_icon(const ViewerState& state, const ListRow& row) {
    // The icons are made in the order text, image, file, other data, folder.
    if (row.is_folder) return state.row_icons[4].get();
    switch (row.icon_kind) {
    case IconKind::Image: return state.row_icons[1].get();
    case IconKind::Files: return state.row_icons[2].get();
    case IconKind::Text: return state.row_icons[0].get();
    case IconKind::Other: break;
    }
    return state.row_icons[3].get();
}

// What the row's picture square shows: its loaded thumbnail, or its icon
// (with a thumbnail to ask for when the row has one that was never asked).
struct RowPicture {
    HBITMAP thumbnail = nullptr;
    int width = 0;
    int height = 0;
    bool request = false;
};

RowPicture row_picture(ViewerState& state, const ListRow& row) {
    if (!row.thumbnail) return {};
    auto model = state.model.use();
    const Thumbnail* thumb = model->thumbnails.find(row.id);
    if (!thumb) return {nullptr, 0, 0, true};
    if (thumb->state != Thumbnail::State::Loaded) return {};
    model->thumbnails.shown(row.id);
    return {thumb->bitmap.get(), static_cast<int>(thumb->width), static_cast<int>(thumb->height), false};
}

// A loaded thumbnail, blended centred into the square at (x, y).
bool draw_thumbnail(const RowPicture& picture, HDC dc, int x, int y, int side) {
    if (!picture.thumbnail) return false;
    win::UniqueDc memory(::CreateCompatibleDC(dc));
    if (!memory) return false;
    win::SelectGuard selected(memory.get(), picture.thumbnail);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const int w = picture.width, h = picture.height;
    ::AlphaBlend(dc, x + (side - w) / 2, y + (side - h) / 2, w, h, memory.get(), 0, 0, w, h, blend);
    return true;
}

// Each row asks once for its thumbnail, the first time it is painted; it is
// asked again only after its row left the list or the pictures were released.
void request_thumbnail(ViewerState& state, const ListRow& row, uint32_t side) {
    state.model.use()->thumbnails.requested(row.id);
    {
        auto link = state.image_loader.use();
        if (link->requests) link->wanted->add(row.id);
    }
    request_image(state, row.id, false, images::ThumbnailFile{*row.thumbnail}, side, side);
}

// The system colours of a row: the selection in a list without the focus
// is drawn in the inactive colours, as every Windows list does; the folder
// row that a drag would drop into shows as selected.
struct RowColours {
    int background = COLOR_WINDOW;
    int title = COLOR_WINDOWTEXT;
    int information = COLOR_GRAYTEXT;
};

RowColours row_colours(bool selected, bool drop_into, bool list_focused) {
    if (drop_into || (selected && list_focused)) return {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHTTEXT};
    if (selected) return {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_GRAYTEXT};
    return {};
}

}  // namespace

bool draw_row_picture(ViewerState& state, const ListRow& row, HDC dc, int x, int y) {
    const int side = static_cast<int>(state.dpi.metrics.icon_size);
    const auto picture = row_picture(state, row);
    if (draw_thumbnail(picture, dc, x, y, side)) return false;
    if (HICON icon = row_icon(state, row)) ::DrawIconEx(dc, x, y, icon, side, side, 0, nullptr, DI_NORMAL);
    return picture.request;
}

namespace {

OldSelection old_selection(ViewerState& state, HWND list) {
    OldSelection old;
    if (const int index = first_selected(list); index >= 0) {
        old.index = static_cast<size_t>(index);
        if (auto row = row_at(state, index)) old.id = row->id;
    }
    return old;
}

std::optional<EntryId> show_rows(ViewerState& state, HWND list, ListRows rows, const OldSelection& old,
                                 std::optional<size_t> chosen) {
    std::optional<EntryId> chosen_id;
    if (chosen) chosen_id = rows.id(*chosen);
    const auto count = rows.size();
    replace_rows(state, std::move(rows));

    // Each call below notifies the viewer synchronously; the model is not in
    // use meanwhile, and the selection changes are not the user's.
    state.preview_refresh_suppressed = true;
    const auto select = [&] {
        clear_selection(list, old.index);
        if (chosen) set_row_state(list, static_cast<int>(*chosen), LVIS_SELECTED | LVIS_FOCUSED);
    };
    // Under Wine the list draws its scroll bar at once whenever it is told
    // its count (some 11 ms), even the same count: told only a new one.
    if (static_cast<size_t>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) == count) {
        select();
    } else {
        // The list's own redraw flag keeps its scroll bar and rows as they
        // are until they are drawn once. The window's redraw flag
        // (WM_SETREDRAW of the default window procedure) would do it too,
        // but under Wine the list then shows empty until its next paint.
        const RedrawHeld held(list, false);
        ::SendMessageW(list, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
        fit_list_column(list, count);
        select();
    }
    // Should the list have decided otherwise about its scroll bar.
    fit_list_column(list);
    // Scrolled with the scroll bar told the new count.
    if (chosen) ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<int>(*chosen), FALSE);
    ::InvalidateRect(list, nullptr, TRUE);
    state.preview_refresh_suppressed = false;
    return chosen_id;
}

}  // namespace

std::optional<EntryId> refresh_list(HWND window, ListRows rows, bool reset, std::optional<size_t> reset_row) {
    auto* state = find_viewer_state(window);
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (!state || !list) return std::nullopt;
    const OldSelection old = old_selection(*state, list);
    const auto chosen = row_to_select(old, rows, reset, reset_row);
    // The user's entry stands while it stays selected; a row the list moves
    // on to is the list's.
    auto& choice = state->list_choice.entry;
    if (choice && !(chosen && rows.id(*chosen) == *choice)) choice.reset();
    return show_rows(*state, list, std::move(rows), old, chosen);
}

std::optional<EntryId> refresh_list_picked(HWND window, ListRows rows, std::optional<size_t> pick) {
    auto* state = find_viewer_state(window);
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (!state || !list) return std::nullopt;
    const OldSelection old = old_selection(*state, list);
    auto& choice = state->list_choice.entry;
    if (choice && !rows.find(*choice)) choice.reset();
    return show_rows(*state, list, std::move(rows), old, pick);
}

void note_list_choice(HWND window, ViewerState& state) {
    if (state.preview_refresh_suppressed) return;
    ++state.list_choice.made;
    state.list_choice.entry.reset();
    if (const auto row = selected_row_key(window, state)) state.list_choice.entry = row->id;
}

void set_row_state(HWND list, int index, UINT state) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

double now_seconds() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr uint64_t kEpoch = 116444736000000000ULL;  // 1970-01-01 in 100 ns steps since 1601
    if (ticks < kEpoch) return 0.0;
    return static_cast<double>(ticks - kEpoch) / 1e7;
}

std::wstring display_line(std::string_view text) {
    constexpr std::wstring_view kTabSpacing = L"    ";
    std::wstring out;
    for (wchar_t c : utf::widen(text)) {
        if (c == L'\t') out += kTabSpacing;
        else out += c;
    }
    return out;
}

void draw_text(HDC dc, std::string_view text, RECT rect) {
    if (text.empty()) return;
    std::wstring wide = display_line(text);
    ::DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &rect,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void draw_list_row(ViewerState& state, const DRAWITEMSTRUCT& item) {
    const auto row = row_at(state, static_cast<int>(item.itemID));
    if (!row) return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const int side = static_cast<int>(state.dpi.metrics.icon_size);
    const int margin = static_cast<int>(state.dpi.metrics.margin);
    const RowColours colours = row_colours((item.itemState & ODS_SELECTED) != 0, drop_into_row(state, row->id),
                                           ::GetFocus() == item.hwndItem);

    ::FillRect(dc, &r, ::GetSysColorBrush(colours.background));
    const bool ask = draw_row_picture(state, *row, dc, r.left + margin, r.top + (r.bottom - r.top - side) / 2);

    const int text_left = r.left + side + 2 * margin, middle = (r.top + r.bottom) / 2;
    const int old_mode = ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = ::SelectObject(dc, state.dpi.bold_font.get());
    const COLORREF old_color = ::SetTextColor(dc, ::GetSysColor(colours.title));
    draw_text(dc, row->label, {text_left, r.top + margin, r.right - margin, middle});
    ::SelectObject(dc, state.dpi.font.get());
    ::SetTextColor(dc, ::GetSysColor(colours.information));
    draw_text(dc, row_info_text(*row, now_seconds()), {text_left, middle, r.right - margin, r.bottom - margin});
    ::SetTextColor(dc, old_color);
    ::SelectObject(dc, old_font);
    ::SetBkMode(dc, old_mode);
    const auto last = static_cast<UINT>(state.model.use()->rows.size()) - 1;
    draw_insertion_mark(state, dc, r, row->id, item.itemID == last);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) ::DrawFocusRect(dc, &r);
    if (ask) request_thumbnail(state, *row, state.dpi.metrics.icon_size);
}

void list_display_text(ViewerState& state, NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    std::wstring text;
    if (const auto row = row_at(state, item.iItem)) {
        const std::string line = row_info_text(*row, now_seconds());
        text = utf::widen(line.empty() ? row->label : row->label + "、" + line);
    }
    const size_t n = utf::utf16_fit(text, static_cast<size_t>(item.cchTextMax) - 1);
    std::copy_n(text.data(), n, item.pszText);
    item.pszText[n] = L'\0';
}

void set_list_row_height(HWND window) {
    // An owner-drawn list asks for its row height only once; an image list of
    // the row's height makes it take that height from then on.
    const auto* state = find_viewer_state(window);
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (!state || !list) return;
    HIMAGELIST rows = ::ImageList_Create(1, static_cast<int>(state->dpi.metrics.row_height), ILC_COLOR32, 0, 0);
    if (!rows) return;
    if (auto previous = reinterpret_cast<HIMAGELIST>(
            ::SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows))))
        ::ImageList_Destroy(previous);
}

std::optional<RowKey> selected_row_key(HWND window, ViewerState& state) {
    HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST);
    if (!list) return std::nullopt;
    const auto row = row_at(state, first_selected(list));
    if (!row) return std::nullopt;
    return row->key();
}

}  // namespace viewer

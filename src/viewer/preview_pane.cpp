#include "viewer/preview_pane.hpp"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "runtime/window_fault.hpp"
#include "store/blob_files.hpp"
#include "store/store.hpp"
#include "utf/wide.hpp"
#include "viewer/image_results.hpp"
#include "viewer/preview_content.hpp"
#include "viewer/text_box_measure.hpp"
#include "viewer/viewer_actions.hpp"
#include "win/unique.hpp"

namespace viewer {

namespace {

// The entry as the preview needs it, copied under the store's lock.
std::optional<PreviewEntry> look_up_entry(store::Store& store, const EntryId& id) {
    auto data = store.lock_data();
    if (!data) return std::nullopt;
    auto found = store::lookup_history_entry(**data, id);
    if (!found) found = store::lookup_pinned_item(**data, id);
    if (!found) return std::nullopt;
    return PreviewEntry{std::move(found->meta), std::move(found->data)};
}

dib::PictureSize client_size(HWND control) {
    RECT r{};
    if (!::GetClientRect(control, &r)) return {1, 1};
    return {static_cast<uint32_t>(std::max<LONG>(r.right, 1)), static_cast<uint32_t>(std::max<LONG>(r.bottom, 1))};
}

// Under Wine the text box takes a long text slowly and cannot be
// interrupted, and it wraps a paragraph in time that grows with the square
// of what one call gives it: a long text goes in a piece at a time, into
// the box while it is hidden (the empty picture area stands in its place),
// and the box is shown once it holds the whole text. It is never seen with
// a part of the text, nor with a scroll bar for a part. A paragraph of
// 65,536 units takes the box some 0.45 s in pieces of 512 to 1,024 (each
// line has the rest of its paragraph measured, and each piece lays out its
// last two lines again and costs the box a fixed ~1 ms): about as quick at
// each of them, quicker than 256 or 1,536; a key waits for one piece at
// most.
constexpr size_t kPieceUnits = 1024;
// Lines of at most kPieceUnits go in up to this much at a time: a text in
// lines of 64 took the box a third longer in pieces of 1,024 than in one
// call, and a key still waits for one piece at most.
constexpr size_t kLinesPieceUnits = 4096;

// Whether a key or a click waits, or, with `anything`, also a message, a
// paint or a timer that is due.
bool waiting(bool anything) {
    constexpr UINT kInput = QS_KEY | QS_MOUSEBUTTON | QS_HOTKEY;
    constexpr UINT kOther = QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER | QS_PAINT;
    return (HIWORD(::GetQueueStatus(kInput | kOther)) & (anything ? kInput | kOther : kInput)) != 0;
}

// How long one turn of the fill goes on while other messages (the workers'
// wakes, a paint) wait; a key or a click stops it after the piece at hand.
// One piece a turn, a timer's interval apart, whenever anything waited made
// a text in lines of some 64 pieces slower than one call.
constexpr auto kTurn = std::chrono::milliseconds(25);

void forget_preview_fill(HWND window, ViewerState& state) {
    auto& fill = state.preview_fill;
    if (fill.pending()) (void)kill_timer(window, TIMER_PREVIEW_FILL);
    fill.text.clear();
    fill.given = 0;
    ++fill.generation;
}

// The text box as it will look, drawn where the empty picture area stands
// (both have the same frame): the box shown over it next has these pixels
// from the first moment, never an erased box.
void draw_box_over(HWND edit, HWND image) {
    RECT client{};
    if (!::GetClientRect(edit, &client) || client.right <= 0 || client.bottom <= 0) return;
    POINT origin{0, 0};
    ::MapWindowPoints(edit, image, &origin, 1);
    win::WindowDc dc(image);
    if (!dc) return;
    win::UniqueDc memory(::CreateCompatibleDC(dc.get()));
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(dc.get(), client.right, client.bottom));
    if (!memory || !bitmap) return;
    win::SelectGuard selected(memory.get(), bitmap.get());
    ::SendMessageW(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
    ::BitBlt(dc.get(), origin.x, origin.y, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

// A message for the text box's own procedure, past its subclasses: under
// Wine each of them looks up the window's property in the server on every
// message (some 0.1 ms), and a long text's pieces take a few messages each.
// None of the subclasses has anything to do with these.
LRESULT box_message(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto own = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(edit, GCLP_WNDPROC));
    return own ? ::CallWindowProcW(own, edit, message, wparam, lparam) : ::SendMessageW(edit, message, wparam, lparam);
}

constexpr UINT kSwapFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

// The text box in the preview's place, or the empty picture area while the
// box is being filled. The box takes the area's place drawn whole: its
// pixels are put over the area before it shows, and it then paints in one
// copy (it never erases), its frame and scroll bar with it.
void show_text_box(HWND window, HWND edit, bool shown) {
    HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW);
    const bool was_shown = (::GetWindowLongPtrW(edit, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown) {
        if (was_shown) return;
        const bool over_area = image && ::IsWindowVisible(image);
        if (over_area) draw_box_over(edit, image);
        ::SetWindowPos(edit, nullptr, 0, 0, 0, 0, kSwapFlags | SWP_SHOWWINDOW);
        if (image) ::SetWindowPos(image, nullptr, 0, 0, 0, 0, kSwapFlags | SWP_HIDEWINDOW);
        ::RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        return;
    }
    // The box goes first, its pixels staying until the empty area is drawn
    // over them, at once: from the moment the entry shown before leaves,
    // the preview is empty until the next one is whole.
    if (was_shown) ::SetWindowPos(edit, nullptr, 0, 0, 0, 0, kSwapFlags | SWP_HIDEWINDOW);
    if (image && !(::GetWindowLongPtrW(image, GWL_STYLE) & WS_VISIBLE)) {
        ::SetWindowPos(image, nullptr, 0, 0, 0, 0, kSwapFlags | SWP_SHOWWINDOW);
        ::RedrawWindow(image, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// Gives the box the next piece: the first replaces what it held before,
// each later one is appended. False when a newer preview took the box
// meanwhile.
bool give_next_piece(HWND edit, ViewerState& state) {
    auto& fill = state.preview_fill;
    const uint64_t generation = fill.generation;
    const size_t at = fill.given;
    // The box lays out again from the start of its last line but one.
    size_t laid_from = 0;
    if (at > 0) {
        const auto line = std::max<LRESULT>(box_message(edit, EM_GETLINECOUNT, 0, 0) - 2, 0);
        laid_from = static_cast<size_t>(std::max<LRESULT>(box_message(edit, EM_LINEINDEX, line, 0), 0));
    }
    const size_t end = preview_measured_piece_end(fill.text, std::min(laid_from, at), at,
                                                  preview_lines_piece_end(fill.text, at, kPieceUnits, kLinesPieceUnits),
                                                  text_box_measured_prefix);
    const std::wstring piece = fill.text.substr(at, end - at);
    fill.given = end;
    if (at == 0) {
        ::SetWindowTextW(edit, piece.c_str());
    } else {
        // Each piece leaves the caret at its end, where the next goes.
        DWORD start = 0, caret = 0;
        box_message(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&caret));
        if (start != at || caret != at) box_message(edit, EM_SETSEL, at, at);
        box_message(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    }
    return fill.generation == generation;
}

// How much of the rest one turn gives: at least one piece unless a key or
// a click waits, and more while none does, for a turn's time whatever else
// waits and on while nothing does (each turn of timer 5, which comes after
// the paints, the list's row first); or all of it.
enum class Pace { Turn, All };

// One turn of giving the box the rest; the timer comes back for what is
// left, and the box is shown, seen from the top, once it holds the whole.
void give_pieces(HWND window, ViewerState& state, Pace pace) {
    // The box's own messages while it takes a piece (its text read, its
    // focus) find the fill under way: the rest would go in at the caret.
    if (!state.preview_fill.pending() || state.preview_fill.giving) return;
    HWND edit = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    if (!edit) {
        forget_preview_fill(window, state);
        return;
    }
    (void)kill_timer(window, TIMER_PREVIEW_FILL);
    const auto turn_end = std::chrono::steady_clock::now() + kTurn;
    bool gave = false;
    state.preview_fill.giving = true;
    while (state.preview_fill.pending()) {
        if (pace == Pace::Turn && waiting(gave && std::chrono::steady_clock::now() >= turn_end)) break;
        if (!give_next_piece(edit, state)) {
            state.preview_fill.giving = false;
            return;  // the newer preview has its own timer
        }
        gave = true;
    }
    state.preview_fill.giving = false;
    if (state.preview_fill.pending()) {
        ::SetTimer(window, TIMER_PREVIEW_FILL, USER_TIMER_MINIMUM, nullptr);
        return;
    }
    // Each piece took the caret, and the view with it, to the end.
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    show_text_box(window, edit, true);
}

void show_picture(HWND window, const EntryId& id, images::ImageSource source) {
    auto* state = find_viewer_state(window);
    HWND text = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW);
    if (!state || !text || !image) return;
    state->preview_placeholder = false;
    forget_preview_fill(window, *state);
    {
        auto model = state->model.use();
        model->preview_pending = true;
        model->preview_id = id;
        model->preview_bitmap.reset();
        model->preview_source = source;
        model->preview_shown = false;
    }
    ::SetWindowTextW(text, L"");
    show_text_box(window, text, false);
    ::InvalidateRect(image, nullptr, FALSE);  // the picture shown before goes
    const auto box = client_size(image);
    request_image(*state, id, true, std::move(source), box.width, box.height);
}

}  // namespace

void refresh_preview(HWND window, store::Store& store, std::optional<EntryId>& preview_row,
                     const std::optional<EntryId>& selection) {
    if (!selection) {
        preview_row.reset();
        const auto none = no_preview();
        set_preview_text(window, none.text, none.placeholder);
        return;
    }
    if (preview_row == selection) return;
    preview_row = selection;

    const auto entry = look_up_entry(store, *selection);
    PreviewContent content = no_preview();
    if (entry) {
        const auto read_blob = [&store](std::string_view name, uint64_t limit) -> std::optional<std::vector<uint8_t>> {
            auto bytes = store::read_blob(store.data_dir(), name, limit);
            if (!bytes) return std::nullopt;
            return std::move(*bytes);
        };
        content = choose_preview(*entry, read_blob);
    }
    if (auto* picture = std::get_if<PreviewPicture>(&content)) {
        show_picture(window, *selection, std::move(picture->source));
        return;
    }
    const auto& text = std::get<PreviewText>(content);
    set_preview_text(window, text.text, text.placeholder);
}

void set_preview_text(HWND window, std::string_view text, bool placeholder) {
    HWND edit = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    if (!edit) return;
    auto* state = find_viewer_state(window);
    if (state) {
        forget_preview_fill(window, *state);
        state->preview_placeholder = placeholder;
        {
            auto model = state->model.use();
            model->preview_pending = false;
            model->preview_bitmap.reset();
            model->preview_source.reset();
            model->preview_shown = false;
        }
        images::stop_preview_images(*state->image_loader.use());
    }
    std::wstring wide = utf::widen(text);
    // A short text goes in whole, unless the box would only guess at the
    // width of a paragraph of it.
    const auto measured_whole = [&] {
        return preview_measured_piece_end(wide, 0, 0, wide.size(), text_box_measured_prefix) == wide.size();
    };
    if (!state || (wide.size() <= kPieceUnits && measured_whole())) {
        ::SetWindowTextW(edit, wide.c_str());
        show_text_box(window, edit, true);
        return;
    }
    // Pieces appended are held to the box's limit (some 30,000 characters
    // unless set), a text set whole is not.
    ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    state->preview_fill.text = std::move(wide);
    // A user in the box keeps it, and is given the whole text at once.
    if (::GetFocus() == edit) {
        give_pieces(window, *state, Pace::All);
        return;
    }
    // The entry shown before goes at once; the new one's text comes in
    // after what waits (the list's rows drawn, a key typed), also when the
    // viewer is being shown: its window is drawn and takes keys first.
    show_text_box(window, edit, false);
    ::SetWindowTextW(edit, L"");
    ::SetTimer(window, TIMER_PREVIEW_FILL, USER_TIMER_MINIMUM, nullptr);
}

void change_text_box(HWND window, const std::function<void()>& change) {
    auto* state = find_viewer_state(window);
    HWND edit = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    if (!state || !edit || state->preview_fill.text.empty() || state->preview_fill.giving) {
        change();
        return;
    }
    auto& fill = state->preview_fill;
    (void)kill_timer(window, TIMER_PREVIEW_FILL);
    show_text_box(window, edit, false);
    ::SetWindowTextW(edit, L"");
    fill.given = 0;
    ++fill.generation;
    change();
    if (::GetFocus() == edit) {
        give_pieces(window, *state, Pace::All);
        return;
    }
    ::SetTimer(window, TIMER_PREVIEW_FILL, USER_TIMER_MINIMUM, nullptr);
}

void fill_preview_text(HWND window, ViewerState& state) { give_pieces(window, state, Pace::Turn); }

void finish_preview_text(HWND window, ViewerState& state) { give_pieces(window, state, Pace::All); }

LRESULT CALLBACK preview_fill_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                            DWORD_PTR viewer) noexcept {
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETFOCUS:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_VSCROLL: {
        const auto window = reinterpret_cast<HWND>(viewer);
        if (auto* state = find_viewer_state(window); state && state->preview_fill.pending())
            (void)app::run_window_guarded([&] { finish_preview_text(window, *state); });
        break;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, &preview_fill_subclass_proc, kPreviewFillSubclassId);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(edit, message, wparam, lparam);
}

void paint_preview_now(HWND window) {
    for (const int id : {IDC_VIEWER_TEXT_PREVIEW, IDC_VIEWER_IMAGE_PREVIEW})
        if (HWND control = ::GetDlgItem(window, id)) ::UpdateWindow(control);
}

void relayout_preview_image(HWND window, ViewerState& state) {
    HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW);
    if (!image) return;
    const auto area = client_size(image);
    images::ImageSource source;
    EntryId id;
    {
        auto model = state.model.use();
        if (!model->preview_pending || !model->preview_source || !model->preview_shown || !model->preview_bitmap)
            return;
        const dib::PictureSize bitmap{model->preview_bitmap->width, model->preview_bitmap->height};
        if (!preview_needs_larger(bitmap, model->preview_full_size, area)) return;
        source = *model->preview_source;
        id = model->preview_id;
    }
    request_image(state, id, true, std::move(source), area.width, area.height);
}

}  // namespace viewer

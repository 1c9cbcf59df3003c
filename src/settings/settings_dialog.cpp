/*
 * The modeless settings frame. open_settings_dialog builds a heap SettingsDialogState and passes
 * it through CreateDialogParamW. The frame's WM_INITDIALOG takes it into DWLP_USER, makes the tabs
 * and pages and fills them, and WM_NCDESTROY deletes it. Cancel, Esc, the close button and
 * post_close_request close through a posted close_message, so the close runs after the current
 * handler returns. A close asked for while an apply runs is held in `close_pending`, and
 * `shutting_down` blocks closes once begin_settings_shutdown has run. The two thread_local
 * variables tie the handover and the current dialog to the calling thread.
 */
#include "settings/settings_dialog.hpp"

#include <commctrl.h>

#include <fmt/format.h>

#include "runtime/window_fault.hpp"
#include "runtime/messages.hpp"
#include "settings/dialog_controls.hpp"
#include "settings/dialog_ids.h"
#include "settings/filter_lists.hpp"
#include "settings/modifiers.hpp"
#include "settings/page_fields.hpp"
#include "settings/submit.hpp"
#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "win/work_area.hpp"

namespace settings {
namespace {

// The dialog that finished WM_INITDIALOG; the message loop reads it.
thread_local HWND current_dialog = nullptr;
// The record that the last frame's WM_INITDIALOG took over: from then on the
// window releases it, even when the creation fails afterwards.
thread_local SettingsDialogState* adopted_state = nullptr;

constexpr UINT close_message = app::WM_APP_SETTINGS_CLOSE;
constexpr UINT relayout_message = app::WM_APP_SETTINGS_RELAYOUT;

void post_close(HWND dialog, SettingsDialogState& state) {
    // `closing` is set before posting so that repeated cancels during the wait do nothing. It is
    // cleared again when the post fails so the user can retry.
    state.closing = true;
    if (::PostMessageW(dialog, close_message, 0, 0)) return;
    state.closing = false;
    utf::write_stderr_line("設定画面を閉じる要求を投稿できませんでした（もう一度閉じてください）");
}

void insert_tabs(HWND dialog) {
    HWND tab = ::GetDlgItem(dialog, IDC_SETTINGS_TAB);
    if (!tab) return;
    // Tab i is inserted at index i, which matches the page index that select_page and page_of use.
    for (int i = 0; i < page_count; ++i) {
        std::wstring text = utf::widen(settings_pages[static_cast<size_t>(i)].tab_text);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        ::SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

std::vector<HWND> create_pages(HWND dialog) {
    std::vector<HWND> pages;
    for (int i = 0; i < page_count; ++i) {
        // The page index rides in lParam to page_dialog_proc's WM_INITDIALOG, which stores it in
        // the page's DWLP_USER slot.
        HWND page = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(settings_pages[static_cast<size_t>(i)].resource), dialog,
                                         page_dialog_proc, static_cast<LPARAM>(i));
        if (!page) {
            utf::write_stderr_line(fmt::format("設定画面のページを作れません: {}", win::SystemError::last().hresult_text()));
            // Creation stops at the first failure, and the pages made so far stay in the vector.
            break;
        }
        pages.push_back(page);
    }
    return pages;
}

INT_PTR on_init_dialog(HWND dialog, SettingsDialogState* state) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    // Signals the opener that the window now owns the record.
    adopted_state = state;
    insert_tabs(dialog);
    state->pages = create_pages(dialog);
    if (!state->ready()) return TRUE;  // the opener destroys the incomplete dialog

    layout_pages(dialog, state->pages);
    DialogControls controls = DialogControls::of(state->pages);
    fill_pages(state->initial, controls);
    set_up_filter_list(*state, format_list_spec);
    set_up_filter_list(*state, window_list_spec);
    // Sets every page's enabling and live texts from the values just filled in.
    for (int i = 0; i < page_count; ++i) update_page_controls(controls, i);
    // The status line warns about modifier words that no box names, and it is emptied when all
    // words are known.
    set_item_text(dialog, IDC_SETTINGS_STATUS, unknown_modifiers_warning(state->initial.hotkey.popup_menu.modifiers));

    // Set only after the whole setup, so current_settings_dialog never returns a half-built frame.
    current_dialog = dialog;
    select_page(dialog, 0);
    return TRUE;
}

void on_relayout(HWND dialog) {
    SettingsDialogState* state = state_of(dialog);
    if (!state) return;
    win::move_into_work_area(dialog);  // the frame has grown or shrunk with the DPI
    layout_pages(dialog, state->pages);
    for (const FilterListSpec* spec : {&format_list_spec, &window_list_spec}) {
        // Recomputes both filter lists' column widths for the new DPI, skipping a page or list
        // that cannot be found.
        if (HWND page = page_of(*state, spec->page); HWND list = page ? ::GetDlgItem(page, spec->list) : nullptr)
            set_column_widths(list, *spec);
    }
}

void on_close_message(HWND dialog) {
    SettingsDialogState* state = state_of(dialog);
    // Once shutdown has begun, posted closes are ignored.
    if (!state || state->shutting_down) return;
    if (state->applying) {
        // The close waits for the apply. `closing` is cleared so that post_close_request can post
        // the close again afterwards.
        state->close_pending = true;
        state->closing = false;
        return;
    }
    // The callback destroys the dialog and with it the record: keep the
    // callable alive through the call and touch nothing afterwards.
    const std::shared_ptr<const SettingsHost::Close> close = state->close;
    if (close && *close) {
        (*close)();
    } else {
        ::DestroyWindow(dialog);
    }
}

void on_nc_destroy(HWND dialog) {
    // The slot is cleared before the delete, so later messages to this window see no record.
    auto* state = reinterpret_cast<SettingsDialogState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    ::SetWindowLongPtrW(dialog, DWLP_USER, 0);
    delete state;
    // Cleared only when it still points to this window.
    if (current_dialog == dialog) current_dialog = nullptr;
}

INT_PTR handle_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog, reinterpret_cast<SettingsDialogState*>(lparam));
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->idFrom == IDC_SETTINGS_TAB && header->code == TCN_SELCHANGE) {
            const auto selected = static_cast<int>(::SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            // A selection of -1 falls back to page 0.
            select_page(dialog, selected < 0 ? 0 : selected);
        }
        return FALSE;
    }
    case WM_COMMAND:
        // Only notification 0 counts, which covers button clicks and Esc as IDCANCEL.
        if (HIWORD(wparam) != 0) return FALSE;
        if (LOWORD(wparam) == IDCANCEL) {
            cancel_settings(dialog);
            return TRUE;
        }
        if (LOWORD(wparam) == IDOK) {
            submit_settings(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        cancel_settings(dialog);
        return TRUE;
    case WM_DPICHANGED:
        // The dialog manager scales the frame, its controls and fonts; the
        // pages and columns follow once it has done so.
        ::PostMessageW(dialog, relayout_message, 0, 0);
        return FALSE;
    case relayout_message:
        on_relayout(dialog);
        return TRUE;
    case close_message:
        on_close_message(dialog);
        return TRUE;
    case WM_NCDESTROY:
        on_nc_destroy(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

SettingsDialogState* state_of(HWND frame) {
    // A null frame gives null instead of a window call.
    return frame ? reinterpret_cast<SettingsDialogState*>(::GetWindowLongPtrW(frame, DWLP_USER)) : nullptr;
}

HWND page_of(const SettingsDialogState& state, int index) {
    // Gives null for an index outside 0 to page_count-1 or while the pages are not ready.
    return state.ready() && index >= 0 && index < page_count ? state.pages[static_cast<size_t>(index)] : nullptr;
}

HWND current_settings_dialog() { return current_dialog; }

std::expected<HWND, win::SystemError> open_settings_dialog(HWND owner, const config::Config& initial,
                                                           SettingsHost host) {
    // Registers the list view, tab and up-down classes that the page templates use before any page
    // is created.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&classes);

    auto state = std::make_unique<SettingsDialogState>();
    state->initial = initial;
    // Both callables are shared, so on_close_message can hold `close` alive through a call that
    // deletes the record.
    state->apply = std::make_shared<const SettingsHost::Apply>(std::move(host.apply));
    state->close = std::make_shared<const SettingsHost::Close>(std::move(host.close));
    state->format_rows = format_rows_from(initial.format_filters);
    state->window_rows = initial.window_filters;

    // Cleared so that a value left from an earlier creation cannot look like this one's handover.
    adopted_state = nullptr;
    HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), owner,
                                       settings_dialog_proc, reinterpret_cast<LPARAM>(state.get()));
    // The error is read at once, before later calls can overwrite the thread's last error.
    const win::SystemError failure = win::SystemError::last();
    // Once the frame has taken the record, the window releases it.
    if (adopted_state == state.get()) (void)state.release();
    adopted_state = nullptr;
    if (!dialog) {
        // The creation may fail with no last error set, and E_FAIL then stands in.
        return std::unexpected(failure.code() != 0 ? failure : win::SystemError::from_hresult(E_FAIL));
    }
    const SettingsDialogState* made = state_of(dialog);
    if (!made || !made->ready()) {
        // IsWindow keeps DestroyWindow off a handle whose window is already gone. Destroying the
        // window also deletes the record through WM_NCDESTROY.
        if (::IsWindow(dialog)) ::DestroyWindow(dialog);
        return std::unexpected(win::SystemError::from_hresult(E_FAIL));
    }
    // The template places it at the viewer's corner, which may be near the
    // screen's edge.
    win::move_into_work_area(dialog);
    ::ShowWindow(dialog, SW_SHOW);
    return dialog;
}

void select_page(HWND dialog, int index) {
    const SettingsDialogState* state = state_of(dialog);
    if (!state) return;
    if (HWND tab = ::GetDlgItem(dialog, IDC_SETTINGS_TAB))
        ::SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Shows only the page at `index`. An index outside the pages hides them all.
    for (size_t i = 0; i < state->pages.size(); ++i)
        ::ShowWindow(state->pages[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

void layout_pages(HWND dialog, const std::vector<HWND>& pages) {
    HWND tab = ::GetDlgItem(dialog, IDC_SETTINGS_TAB);
    RECT area{};
    if (!tab || !::GetWindowRect(tab, &area)) return;
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    ::SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND page : pages) {
        ::SetWindowPos(page, tab, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_NOACTIVATE);
    }
}

void cancel_settings(HWND dialog) {
    SettingsDialogState* state = state_of(dialog);
    // Repeats while a close is already posted, and closes after shutdown has begun, are ignored.
    if (!state || state->shutting_down || state->closing) return;
    if (state->applying) {
        // The close runs once the apply has returned, as post_close_request.
        state->close_pending = true;
        return;
    }
    post_close(dialog, *state);
}

void post_close_request(HWND dialog, SettingsDialogState& state) {
    if (state.closing || state.shutting_down) return;
    post_close(dialog, state);
}

void begin_settings_shutdown(HWND dialog) {
    // The window hides even when it has no record.
    if (SettingsDialogState* state = state_of(dialog)) state->shutting_down = true;
    ::ShowWindow(dialog, SW_HIDE);
}

bool is_settings_shutting_down(HWND dialog) {
    const SettingsDialogState* state = state_of(dialog);
    return state && state->shutting_down;
}

INT_PTR CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = FALSE;
    // If run_window_guarded reports failure, the message reads as unhandled.
    if (!app::run_window_guarded([&] { result = handle_message(dialog, message, wparam, lparam); })) return FALSE;
    return result;
}

}  // namespace settings

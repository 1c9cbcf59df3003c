/*
 * Implements the helpers that drive a real settings dialog. FakeHost gives the dialog an apply
 * callback that records each initial/edited pair and returns a set answer, and a close callback
 * that counts calls and destroys the dialog. pump and pump_until send every message through
 * pre_translate_settings_message first, so the dialog's keyboard step runs as it does in the
 * message loop. The other helpers find pages through the dialog's state and controls through
 * GetDlgItem, then act by sending the messages a click, a selection or typing would.
 */
#include "dialog_driver.hpp"

#include <thread>

#include "settings/dialog_messages.hpp"
#include "settings/dialog_state.hpp"
#include "utf/wide.hpp"

namespace settings_test {

settings::SettingsHost FakeHost::host() {
    return {[this](const config::Config& initial, const config::Config& edited) {
                // The pair is recorded before during_apply runs, so a test can act while apply is
                // still open and see what it received.
                applied.emplace_back(initial, edited);
                if (during_apply) during_apply();
                return answer;
            },
            [this] {
                ++closes;
                // The IsWindow check keeps a repeated close from destroying a handle that is
                // already gone.
                if (::IsWindow(dialog)) ::DestroyWindow(dialog);
            }};
}

void pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message the dialog's step consumes is neither translated nor dispatched.
        if (settings::pre_translate_settings_message(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Pumps, then waits at most 10 ms for new input, so the check repeats at least that often.
    // Returns false only once the deadline has passed with done still false.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

HWND page(HWND dialog, int index) {
    const settings::SettingsDialogState* state = settings::state_of(dialog);
    // With no state, the null page makes item's GetDlgItem return null, so later lookups fail
    // quietly.
    return state ? settings::page_of(*state, index) : nullptr;
}

HWND item(HWND dialog, int page_index, int id) { return ::GetDlgItem(page(dialog, page_index), id); }

std::string text_of(HWND window) {
    // Text beyond 1023 characters is cut off.
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(window, buffer, 1024);
    return utf::narrow(buffer);
}

std::string status_text(HWND dialog) { return text_of(::GetDlgItem(dialog, 1001)); }

int selected_tab(HWND dialog) {
    return static_cast<int>(::SendDlgItemMessageW(dialog, 1000, TCM_GETCURSEL, 0, 0));
}

std::string tab_text(HWND dialog, int index) {
    wchar_t buffer[64] = {};
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = buffer;
    tab.cchTextMax = 64;
    ::SendDlgItemMessageW(dialog, 1000, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    return utf::narrow(buffer);
}

int visible_page(HWND dialog) {
    int found = -1;
    // Looks at six pages. A second visible page returns -1 at once, and no visible page leaves -1.
    for (int i = 0; i < 6; ++i) {
        if (!::IsWindowVisible(page(dialog, i))) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

void type(HWND dialog, int page_index, int id, std::string_view text) {
    ::SetWindowTextW(item(dialog, page_index, id), utf::widen(text).c_str());
}

void click(HWND dialog, int page_index, int id) { ::SendMessageW(item(dialog, page_index, id), BM_CLICK, 0, 0); }

void choose(HWND dialog, int page_index, int id, int index) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent to the page by hand, as a
    // real pick would send it.
    HWND combo = item(dialog, page_index, id);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(page(dialog, page_index), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void select_row(HWND dialog, int page_index, int list_id, int row) {
    // Sets both selected and focused, as a click on the row would.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(item(dialog, page_index, list_id), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&state));
}

void press(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool is_checked(HWND dialog, int page_index, int id) {
    return ::SendMessageW(item(dialog, page_index, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool is_enabled(HWND dialog, int page_index, int id) { return ::IsWindowEnabled(item(dialog, page_index, id)); }

std::vector<std::vector<std::string>> list_rows(HWND dialog, int page_index, int list_id) {
    HWND list = item(dialog, page_index, list_id);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The header's item count gives the number of columns; each cell reads at most 255 characters.
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            wchar_t buffer[256] = {};
            LVITEMW cell{};
            cell.iSubItem = c;
            cell.pszText = buffer;
            cell.cchTextMax = 256;
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&cell));
            cells[static_cast<size_t>(r)].push_back(utf::narrow(buffer));
        }
    }
    return cells;
}

int selected_row(HWND dialog, int page_index, int list_id) {
    // Searching from -1 finds the first selected row, or -1 when there is none.
    return static_cast<int>(::SendMessageW(item(dialog, page_index, list_id), LVM_GETNEXTITEM,
                                           static_cast<WPARAM>(-1), LVNI_SELECTED));
}

}  // namespace settings_test

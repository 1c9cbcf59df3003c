/*
 * Filters the user-interface thread's messages for the open settings dialog. A message for a
 * window outside that dialog is left alone. Ctrl+Tab turns to a neighbouring page, and any other
 * message goes to IsDialogMessageW.
 */
#include "settings/dialog_messages.hpp"

#include <commctrl.h>

#include "settings/dialog_ids.h"
#include "settings/page_order.hpp"
#include "settings/settings_dialog.hpp"

namespace settings {
namespace {

bool is_in_dialog(HWND dialog, HWND window) { return window == dialog || ::IsChild(dialog, window); }

bool switch_page(HWND dialog, const MSG& message) {
    // GetKeyState reports a held key in its sign bit, so a non-negative value means Ctrl is up and
    // the message is not a page switch.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || ::GetKeyState(VK_CONTROL) >= 0) return false;
    const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
    HWND tab = ::GetDlgItem(dialog, IDC_SETTINGS_TAB);
    if (!tab) return false;
    const auto current = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    select_page(dialog, switched_page(current, backwards));
    ::SetFocus(tab);
    return true;
}

}  // namespace

bool pre_translate_settings_message(MSG& message) {
    HWND dialog = current_settings_dialog();
    if (!dialog || !is_in_dialog(dialog, message.hwnd)) return false;
    return switch_page(dialog, message) || ::IsDialogMessageW(dialog, &message);
}

}  // namespace settings

/*
 * Reads window texts by message, and walks a dialog's direct children in Z order, either
 * collecting their texts or finding one by its control id.
 */
#include "support/dialog_reading.hpp"

#include "utf/wide.hpp"

namespace test {

// WM_GETTEXT rather than GetWindowTextW, which does not ask the controls of
// another process for their text.
std::string window_text(HWND window) {
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One more character for the terminating null, which WM_GETTEXT counts in its buffer size.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto copied = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Drops the null and any unused room, since copied excludes the null.
    text.resize(static_cast<size_t>(copied));
    return utf::narrow(text);
}

std::vector<std::string> control_texts(HWND dialog) {
    std::vector<std::string> texts;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(c);
        std::string text = window_text(c);
        if (!text.empty()) texts.push_back(id ? "[" + std::to_string(id) + "] " + text : text);
    }
    return texts;
}

HWND child_with_id(HWND dialog, int id) {
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == id) return c;
    }
    // Reached when no direct child has that id.
    return nullptr;
}

}  // namespace test

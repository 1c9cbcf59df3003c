// Shows the settings dialog on a chosen page for looking at it (screenshots
// at several DPI settings): settings_preview [page 0-5] [ok | foo]. With "ok"
// the settings hold two faults and OK is pressed, so the status line shows
// the first; with "foo" the hot key has a modifier word it cannot use, which
// the status line names. It ends when the dialog is closed, or after a minute.
#include <windows.h>

#include <cwchar>
#include <string_view>

#include "settings/dialog_messages.hpp"
#include "settings/settings_dialog.hpp"
#include "settings/settings_file.hpp"

int wmain(int argc, wchar_t** argv) {
    const int page = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 0;
    const bool press_ok = argc > 2 && std::wstring_view(argv[2]) == L"ok";
    const bool unknown_modifier = argc > 2 && std::wstring_view(argv[2]) == L"foo";
    config::Config shown;
    shown.window_filters = {{"パスワード", "", true}, {"", "KeePass2", true}};
    if (unknown_modifier) shown.hotkey.popup_menu.modifiers = {"alt", "foo"};
    if (press_ok) {
        shown.history.max = 50000;
        shown.window_filters.push_back({});
    }
    HWND dialog = nullptr;
    auto made = settings::open_settings_dialog(
        nullptr, shown,
        {[](const config::Config&, const config::Config& edited) -> settings::ApplyResult {
             if (auto issues = settings::check_settings(edited); !issues.empty())
                 return std::unexpected(settings::ApplyError::invalid(std::move(issues)));
             return {};
         },
         [&] { ::DestroyWindow(dialog); }});
    if (!made) return 1;
    dialog = *made;
    settings::select_page(dialog, page);
    if (press_ok) ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ::SetTimer(nullptr, 0, 60000, nullptr);
    MSG message;
    while (::IsWindow(dialog) && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd) break;
        if (settings::pre_translate_settings_message(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

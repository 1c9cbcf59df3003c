#include "viewer/confirm.hpp"

#include <commctrl.h>
#include <fmt/format.h>

#include "utf/stderr_line.hpp"
#include "utf/wide.hpp"
#include "viewer/task_dialog.hpp"
#include "viewer/viewer_actions.hpp"
#include "win/system_error.hpp"

namespace viewer {

namespace {

constexpr int kDeleteButton = 1000;

TASKDIALOGCONFIG dialog_config(HWND window) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    return config;
}

}  // namespace

bool confirm(HWND window, ViewerState& state, std::string_view title, std::string_view text) {
    if (busy_with_modal(state)) return false;
    const std::wstring wide_title = utf::widen(title), wide_text = utf::widen(text);
    const TASKDIALOG_BUTTON buttons[] = {{kDeleteButton, L"削除"}};
    TASKDIALOGCONFIG config = dialog_config(window);
    config.pszWindowTitle = wide_title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = wide_text.c_str();
    config.pButtons = buttons;
    config.cButtons = 1;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.nDefaultButton = IDCANCEL;
    const auto button = show_task_dialog(window, config);
    if (!button) {
        utf::write_stderr_line(fmt::format("{}の確認を出せませんでした: {}", title, win::hresult_text(button.error())));
        return false;
    }
    return *button == kDeleteButton;
}

std::string folder_delete_text(std::string_view name, uint64_t items, uint64_t folders) {
    std::string detail;
    if (items && folders) detail = fmt::format("中にある項目 {} 件とフォルダ {} 個も削除されます。", items, folders);
    else if (items) detail = fmt::format("中にある項目 {} 件も削除されます。", items);
    else if (folders) detail = fmt::format("中にあるフォルダ {} 個も削除されます。", folders);
    return fmt::format("フォルダ「{}」を削除します。{}よろしいですか？", name, detail);
}

void confirm_folder_delete(HWND window, ViewerState& state, const EntryId& folder) {
    auto host = state.host;
    const auto info = host->describe_node_for_menu(NodeKey::pinned_folder(folder));
    const auto* found = info ? std::get_if<node_menu_info::PinnedFolder>(&*info) : nullptr;
    if (!found) return;
    if (!confirm(window, state, "フォルダの削除", folder_delete_text(found->name, found->items, found->folders)))
        return;
    host->submit_folder_edit(window, folder_edit::Delete{folder});
}

void show_about(HWND window, ViewerState& state) {
    if (busy_with_modal(state)) return;
    TASKDIALOGCONFIG config = dialog_config(window);
    config.hInstance = ::GetModuleHandleW(nullptr);
    config.pszWindowTitle = L"バージョン情報";
    config.pszMainIcon = MAKEINTRESOURCEW(1);
    config.pszMainInstruction = L"TAVIN";
    config.pszContent = L"バージョン 1.5.0\nWindows クリップボード履歴マネージャ";
    config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
    if (const auto shown = show_task_dialog(window, config); !shown)
        utf::write_stderr_line(fmt::format("バージョン情報を出せませんでした: {}", win::hresult_text(shown.error())));
}

}  // namespace viewer

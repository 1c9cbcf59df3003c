/*
 * Shows the viewer's delete confirmations and its About box as task dialogs. Each one is refused
 * while busy_with_modal reports something modal in progress. A dialog that cannot be shown is
 * written to standard error, and a confirmation that cannot be shown counts as a no.
 */
#include "viewer/confirm.hpp"

#include <fmt/format.h>

#include "utf/stderr_line.hpp"
#include "viewer/dialog_texts.hpp"
#include "viewer/task_dialog.hpp"
#include "viewer/viewer_actions.hpp"
#include "win/system_error.hpp"

namespace viewer {

bool confirm(HWND window, ViewerState& state, std::string_view title, std::string_view text) {
    if (busy_with_modal(state)) return false;
    const auto button = show_task_dialog(window, confirm_dialog(title, text));
    if (!button) {
        utf::write_stderr_line(fmt::format("{}の確認を出せませんでした: {}", title, win::hresult_text(button.error())));
        return false;
    }
    return *button == kDeleteButton;
}

void confirm_folder_delete(HWND window, ViewerState& state, const EntryId& folder) {
    auto host = state.host;
    // The folder's name and its item and folder counts come from the host. A node that is not
    // found, or is not a pinned folder, ends quietly without asking.
    const auto info = host->describe_node_for_menu(NodeKey::pinned_folder(folder));
    const auto* found = info ? std::get_if<node_menu_info::PinnedFolder>(&*info) : nullptr;
    if (!found) return;
    if (!confirm(window, state, "フォルダの削除", folder_delete_text(found->name, found->items, found->folders)))
        return;
    // Only the local host is used after the dialog, whose message loop runs other code; nothing is
    // read from state here.
    host->submit_folder_edit(window, folder_edit::Delete{folder});
}

void show_about(HWND window, ViewerState& state) {
    if (busy_with_modal(state)) return;
    if (const auto shown = show_task_dialog(window, about_dialog()); !shown)
        utf::write_stderr_line(fmt::format("バージョン情報を出せませんでした: {}", win::hresult_text(shown.error())));
}

}  // namespace viewer

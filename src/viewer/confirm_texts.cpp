/*
 * Builds the texts and buttons of the delete confirmation, the pinned-folder deletion question and
 * the About box. It also formats byte counts with MB as the largest unit.
 */
#include "viewer/dialog_texts.hpp"

#include <fmt/format.h>

#include "clipboard/size_text.hpp"

namespace viewer {

std::string size_text(uint64_t bytes) { return clipboard::size_text(bytes, clipboard::LargestUnit::MB); }

ui::TaskDialogText confirm_dialog(std::string_view title, std::string_view text) {
    return {
        .window_title = std::string(title),
        .content = std::string(text),
        .icon = ui::DialogIcon::Warning,
        .buttons = {{kDeleteButton, "削除"}},
        .common_buttons = ui::CommonButtons::Cancel,
        .default_button = ui::kCancelButtonId,
    };
}

std::string folder_delete_text(std::string_view name, uint64_t items, uint64_t folders) {
    // With items 3 and folders 0, the items-only sentence is chosen. When both are zero, detail
    // stays empty and only the question remains.
    std::string detail;
    if (items && folders) detail = fmt::format("中にある項目 {} 件とフォルダ {} 個も削除されます。", items, folders);
    else if (items) detail = fmt::format("中にある項目 {} 件も削除されます。", items);
    else if (folders) detail = fmt::format("中にあるフォルダ {} 個も削除されます。", folders);
    return fmt::format("フォルダ「{}」を削除します。{}よろしいですか？", name, detail);
}

ui::TaskDialogText about_dialog() {
    return {
        .window_title = "バージョン情報",
        .main_instruction = "TAVIN",
        .content = "バージョン 1.5.0\nWindows クリップボード履歴マネージャ",
        .icon = ui::DialogIcon::Program,
        .common_buttons = ui::CommonButtons::Close,
    };
}

}  // namespace viewer

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/data_check_report.hpp"
#include "ui/task_dialog_text.hpp"

// What the viewer's confirmations, About box and data-check dialogs say, and
// which buttons they offer.
namespace viewer {

// The custom button that always means "削除".
inline constexpr int kDeleteButton = 1000;

// A byte count as these dialogs write it: bytes, then KB, then MB at most.
std::string size_text(uint64_t bytes);

// A question answered by "削除" or cancelled.
ui::TaskDialogText confirm_dialog(std::string_view title, std::string_view text);

// The folder confirmation's text for a folder with that many items and
// folders anywhere inside it.
std::string folder_delete_text(std::string_view name, uint64_t items, uint64_t folders);

ui::TaskDialogText about_dialog();

// What the data check found. Unexpected files alone are nothing to delete:
// the dialog then only informs; otherwise it asks, with "削除".
ui::TaskDialogText data_check_dialog(const store::DataCheckReport& report);

// What the repair deleted, and what it could not.
ui::TaskDialogText data_delete_dialog(const store::RepairReport& report);

}  // namespace viewer

#pragma once

#include <windows.h>

#include "store/data_check_report.hpp"

// The dialogs that report the data check and its repair. Both refuse while a
// menu, another dialog or a folder-name edit is open, saying so on standard
// error only.
namespace viewer {

// True only when the user chose "削除"; refused or failed dialogs are no.
bool show_data_check_result(HWND window, const store::DataCheckReport& report);

void show_data_delete_result(HWND window, const store::RepairReport& report);

}  // namespace viewer

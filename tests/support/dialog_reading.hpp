#pragma once

// Reading a dialog's controls back, as a person would see them, also from
// another process.

#include <string>
#include <vector>

#include <windows.h>

namespace test {

std::string window_text(HWND window);

// The non-empty texts of the dialog's controls in their order; controls with
// an id (the buttons) as "[id] text".
std::vector<std::string> control_texts(HWND dialog);

HWND child_with_id(HWND dialog, int id);

}  // namespace test

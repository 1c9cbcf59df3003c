#pragma once

#include <string_view>

#include <windows.h>

namespace app {

// The error box of start-up and exit: the text goes to standard error too,
// then a box with no owner, the title "TAVIN" and the error icon. Waits for
// the box to close.
void show_error_box(std::string_view text);

// The notice box while running: owned by the viewer, title "TAVIN", warning
// icon; nothing goes to standard error.
void show_message_box(HWND owner, std::string_view text);

}  // namespace app

#pragma once

#include <windows.h>

namespace settings {

// The settings dialog's steps of the user-interface thread's message loop,
// taken before anything else: Ctrl+Tab and Ctrl+Shift+Tab in the dialog
// turn its pages (and give the tab control the focus), then the dialog's
// own keys (IsDialogMessageW). True when the message was taken and must not
// be dispatched.
bool pre_translate_settings_message(MSG& message);

}  // namespace settings

#pragma once

#include <functional>

#include <windows.h>
#include <shellapi.h>

// The tray icon's one road to the notification area, so that tests can stand
// in for a shell that accepts or refuses icons (a virtual display may have
// no notification area at all).
namespace tray {

// Shell_NotifyIconW's contract: the command (NIM_ADD, NIM_MODIFY,
// NIM_DELETE) and the icon data; whether the shell took it.
using NotifyShell = std::function<bool(DWORD command, const NOTIFYICONDATAW& data)>;

// The system's Shell_NotifyIconW.
NotifyShell system_notify_shell();

// The icon data of the tray window: icon 1, callback message WM_TRAY_NOTIFY,
// the tip "TAVIN", or an empty tip (none shows) without `with_tip`.
NOTIFYICONDATAW notify_icon_data(HWND window, HICON icon, bool with_tip = true);

// The message the shell broadcasts when a new taskbar exists (Explorer
// restarted). Registered once per process, before the first tray window;
// 0 until then.
UINT register_taskbar_created();
UINT taskbar_created_message();

}  // namespace tray

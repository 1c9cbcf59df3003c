#pragma once

#include <atomic>
#include <expected>
#include <memory>

#include <windows.h>

#include "runtime/channel.hpp"
#include "runtime/notice_queue.hpp"
#include "runtime/tray_command.hpp"
#include "tray/notify_icon.hpp"
#include "win/system_error.hpp"

// The notification-area icon on a hidden window "TAVIN_Tray" with a thread of
// its own. A click opens the pop-up menu, a double click shows the viewer,
// the right-click menu shows the viewer, switches watching and quits. The
// window never touches the application: it sends a TrayCommand and wakes it.
namespace tray {

inline constexpr wchar_t tray_class_name[] = L"TAVIN_Tray";
inline constexpr UINT_PTR TIMER_TRAY_CLICK = 1;

// The thread's one answer: its window, or the Windows error that kept the
// window from being made.
using TrayStartReply = std::expected<HWND, win::SystemError>;

struct TrayStart {
    app::Sender<app::TrayCommand> commands;
    app::WakeCallback wake;                         // posts the wake message to the viewer
    std::shared_ptr<std::atomic<bool>> watching;    // the application's watching flag
    std::shared_ptr<std::atomic<bool>> icon_shown;  // set while the icon is in the notification area
    bool initial_watching = false;
    app::Sender<TrayStartReply> reply;
    NotifyShell shell;  // none: the system's
};

// Body of the tray thread: makes the window and its icon (a shell that
// refuses the icon is no failure: it is added again when a taskbar appears),
// answers once on the reply channel, then runs its message loop until
// WM_TRAY_CLOSE destroys the window, which takes the icon away.
void run_tray_thread(TrayStart start);

// The same body for a tray started again while the program runs (the setting
// turned on in the settings dialog).
void run_recreated_tray_thread(TrayStart start);

}  // namespace tray

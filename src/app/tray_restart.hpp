#pragma once

#include <windows.h>

#include "runtime/channel.hpp"
#include "runtime/tray_command.hpp"
#include "tray/notify_icon.hpp"

namespace app {

// What the App keeps from start-up to start the tray again while running: a
// sending end of the tray command channel, the viewer that the tray's
// wake-ups go to, and how the tray reaches the notification area.
struct TrayRestart {
    Sender<TrayCommand> commands;
    HWND viewer = nullptr;
    tray::NotifyShell shell;  // none: the system's
};

}  // namespace app

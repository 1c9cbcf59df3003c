#pragma once

#include <cstdint>

namespace app {

// What the tray thread asks of the application, one byte on the tray command
// channel followed by a wake. The tray menu's item ids are these values.
enum class TrayCommand : uint8_t {
    OpenMenu = 0,        // a single click, once the double-click time has passed
    ShowViewer = 1,      // a double click, or the menu's "ビューアを表示"
    ToggleWatching = 2,  // the menu's "クリップボードを監視"
    Quit = 3,            // the menu's "終了"
};

}  // namespace app

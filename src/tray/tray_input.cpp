/*
 * Keeps three flags, for a pending single click, an open menu and a pending close, and turns the
 * tray window's mouse, timer and menu events into TrayCommands. The ClickTimer is passed in on
 * each call, so the state itself never touches Windows.
 */
#include "tray/tray_input.hpp"

#include <utility>

namespace tray {

using app::TrayCommand;

std::optional<TrayCommand> TrayInput::left_button_up(ClickTimer& timer, uint32_t double_click_ms) {
    // A second release while the first is still waiting is a double click: the timer is stopped,
    // so no OpenMenu follows.
    if (click_pending_) {
        click_pending_ = false;
        timer.stop();
        return TrayCommand::ShowViewer;
    }
    click_pending_ = true;
    timer.start(double_click_ms);
    return std::nullopt;
}

std::optional<TrayCommand> TrayInput::click_timer(ClickTimer& timer) {
    timer.stop();
    // A timer that fires after the click has already been used yields nothing.
    if (!std::exchange(click_pending_, false)) return std::nullopt;
    return TrayCommand::OpenMenu;
}

bool TrayInput::open_menu(ClickTimer& timer) {
    if (menu_open_) return false;
    menu_open_ = true;
    if (std::exchange(click_pending_, false)) timer.stop();
    return true;
}

std::optional<TrayCommand> TrayInput::menu_closed(uint32_t chosen) {
    menu_open_ = false;
    // A close that arrived while the menu was open discards the choice, because the window is
    // destroyed instead.
    if (close_pending_) return std::nullopt;
    // Only the three menu ids become commands; 0 and any other id yield none.
    switch (chosen) {
    case static_cast<uint32_t>(TrayCommand::ShowViewer):
    case static_cast<uint32_t>(TrayCommand::ToggleWatching):
    case static_cast<uint32_t>(TrayCommand::Quit):
        return static_cast<TrayCommand>(chosen);
    default:
        return std::nullopt;
    }
}

bool TrayInput::close_now() {
    if (!menu_open_) return true;
    close_pending_ = true;
    return false;
}

}  // namespace tray

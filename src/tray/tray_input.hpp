#pragma once

#include <cstdint>
#include <optional>

#include "runtime/tray_command.hpp"

// What the tray icon's clicks and its right-click menu mean, without the
// Windows API: the window turns its messages into calls here and does what
// they answer.
namespace tray {

// The single-click timer: the tray window's timer, or a test's.
class ClickTimer {
public:
    virtual ~ClickTimer() = default;
    virtual void start(uint32_t milliseconds) = 0;
    virtual void stop() = 0;
};

class TrayInput {
public:
    // A left-button release on the icon. The first starts the timer for the
    // double-click time; a second one before it fires is a double click.
    std::optional<app::TrayCommand> left_button_up(ClickTimer& timer, uint32_t double_click_ms);

    // The timer: a single click, unless a second click or the right-click
    // menu came first.
    std::optional<app::TrayCommand> click_timer(ClickTimer& timer);

    // A right-button release: false while the menu is open already. A single
    // click still waiting for its timer is dropped, so that the pop-up menu
    // cannot open on the other thread beside this menu.
    bool open_menu(ClickTimer& timer);

    // The menu has returned the chosen id (0 for none): the command to send,
    // none for no choice or when a close came while it was open.
    std::optional<app::TrayCommand> menu_closed(uint32_t chosen);

    // A close request: true when the window may go now; false when the open
    // menu must end first (the window goes once destroy_due holds).
    bool close_now();

    bool destroy_due() const { return close_pending_ && !menu_open_; }
    bool close_pending() const { return close_pending_; }
    bool menu_open() const { return menu_open_; }
    bool click_pending() const { return click_pending_; }

private:
    bool click_pending_ = false;
    bool menu_open_ = false;
    bool close_pending_ = false;
};

}  // namespace tray

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <windows.h>

#include "menu_tooltip/tooltip_content.hpp"
#include "store/store.hpp"

// The tooltip of the pop-up menu, driven from the window that owns the menu
// (the hot-key window) inside the menu's modal loop: WM_MENUSELECT arms the
// owner's timer 2, the timer shows the highlighted entry's tooltip. One state
// per thread, given to each menu that shows with the tooltip enabled.
namespace menu_tooltip {

inline constexpr UINT_PTR TIMER_MENU_TOOLTIP = 2;

struct TooltipSettings {
    uint32_t delay_ms = 0;
    uint32_t max_chars = 0;
    uint32_t max_lines = 0;
};

// Gives the menu about to show a fresh tooltip state, releasing an earlier
// one. `items` holds one entry per menu id from 1 on: id i is items[i − 1].
void begin_menu_tooltip(HWND owner, std::vector<TooltipItem> items, const TooltipSettings& settings,
                        std::shared_ptr<store::Store> store);

// The menu has closed: the timer is killed, the window hidden and destroyed,
// the state left inactive.
void end_menu_tooltip();

// The owner's WM_MENUSELECT: hides the tooltip and arms the delay for an
// entry's item. Nothing while no menu has a state.
void on_menu_select(WPARAM wparam, LPARAM lparam);

// The owner's WM_TIMER with TIMER_MENU_TOOLTIP: waits on when the timer came
// more than 20 ms early, else shows the tooltip of the highlighted entry.
void on_tooltip_timer();

// The tooltip window of this thread's menu, when one has been made.
HWND current_tooltip_window();

}  // namespace menu_tooltip

#include "menu_tooltip/menu_tooltip.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "menu_tooltip/tooltip_layout.hpp"
#include "menu_tooltip/tooltip_window.hpp"

namespace menu_tooltip {

namespace {

using Clock = std::chrono::steady_clock;

struct MenuTooltipState {
    HWND owner = nullptr;
    std::vector<TooltipItem> items;
    TooltipSettings settings;
    std::shared_ptr<store::Store> store;
    win::UniqueWindow window;  // none until the first tooltip shows
    bool pending = false;
    uint32_t item_id = 0;
    HMENU menu = nullptr;
    std::optional<Clock::time_point> hover_start;
};

// A pointer, not the state itself: under MinGW a thread-local object's
// destructor runs after the thread's storage has been freed. The state lives
// only while a menu is open (begin_menu_tooltip to end_menu_tooltip).
thread_local MenuTooltipState* current = nullptr;

// The item's place in the menu and its rectangle on the screen. Asked
// without the owner: given a window, the item is placed relative to that
// window's client area, which for the hidden owner of a pop-up menu lies
// anywhere but under the menu.
std::optional<RECT> item_rect(HMENU menu, uint32_t item_id) {
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (::GetMenuItemID(menu, position) != item_id) continue;
        RECT rect{};
        if (!::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &rect)) return std::nullopt;
        return rect;
    }
    return std::nullopt;
}

void show_now(MenuTooltipState& state) {
    ::KillTimer(state.owner, TIMER_MENU_TOOLTIP);
    state.pending = false;
    state.hover_start.reset();
    if (state.item_id == 0 || state.item_id - 1 >= state.items.size()) return;
    const TooltipItem item = state.items[state.item_id - 1];
    const auto rect = item_rect(state.menu, state.item_id);
    if (!rect || !state.store) return;
    const auto content = tooltip_content(*state.store, item, state.settings.max_chars, state.settings.max_lines);
    if (!content) return;
    if (!state.window) {
        // A window that cannot be made now is tried again at the next hover.
        auto made = create_tooltip_window(state.owner);
        if (!made) return;
        state.window.reset(*made);
    }
    show_tooltip(state.window.get(), *content, *rect);
}

}  // namespace

void begin_menu_tooltip(HWND owner, std::vector<TooltipItem> items, const TooltipSettings& settings,
                        std::shared_ptr<store::Store> store) {
    end_menu_tooltip();
    current = new MenuTooltipState{};
    current->owner = owner;
    current->items = std::move(items);
    current->settings = settings;
    current->store = std::move(store);
}

void end_menu_tooltip() {
    if (!current) return;
    const std::unique_ptr<MenuTooltipState> state(std::exchange(current, nullptr));
    ::KillTimer(state->owner, TIMER_MENU_TOOLTIP);
    if (state->window) ::ShowWindow(state->window.get(), SW_HIDE);
}

void on_menu_select(WPARAM wparam, LPARAM lparam) {
    if (!current) return;
    MenuTooltipState& state = *current;
    state.pending = false;
    state.hover_start.reset();
    ::KillTimer(state.owner, TIMER_MENU_TOOLTIP);
    if (state.window) ::ShowWindow(state.window.get(), SW_HIDE);
    const uint32_t id = LOWORD(wparam);
    const uint32_t flags = HIWORD(wparam);
    if (!arms_tooltip(id, flags, state.items.size())) return;
    state.pending = true;
    state.item_id = id;
    state.menu = reinterpret_cast<HMENU>(lparam);
    state.hover_start = Clock::now();
    ::SetTimer(state.owner, TIMER_MENU_TOOLTIP, state.settings.delay_ms, nullptr);
}

void on_tooltip_timer() {
    if (!current || !current->pending) return;
    MenuTooltipState& state = *current;
    std::optional<Clock::duration> since;
    if (state.hover_start) since = Clock::now() - *state.hover_start;
    if (const auto left = delay_left(state.settings.delay_ms, since)) {
        ::SetTimer(state.owner, TIMER_MENU_TOOLTIP, *left, nullptr);
        return;
    }
    show_now(state);
}

HWND current_tooltip_window() { return current && current->window ? current->window.get() : nullptr; }

}  // namespace menu_tooltip

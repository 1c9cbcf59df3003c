#include "hotkey/popup_menu.hpp"

#include "hotkey/foreground.hpp"
#include "hotkey/keyboard_owner.hpp"
#include "hotkey/menu_choice.hpp"
#include "hotkey/popup_menu_build.hpp"
#include "hotkey/send_keys.hpp"
#include "menu_tooltip/menu_tooltip.hpp"
#include "ui/monitor_dpi.hpp"

namespace hotkey {

namespace {

ScreenPoint mouse_point() {
    POINT point{};
    if (!::GetCursorPos(&point)) return {};
    return {point.x, point.y};
}

ScreenPoint menu_point(HotkeyState& state, const KeyboardOwner& owner, bool from_key, config::MenuPosition position) {
    switch (choose_placement(from_key, position, owner.caret.has_value())) {
    case Placement::Caret:
        return *owner.caret;
    case Placement::AskCaretWorker: {
        const auto found = state.caret_worker.ask();
        if (auto caret = accept_worker_caret(found, ::GetForegroundWindow() == owner.foreground)) return *caret;
        break;
    }
    case Placement::Mouse:
        break;
    }
    return mouse_point();
}

// One tooltip item per menu id, so that the highlighted id finds its entry.
void begin_tooltip(HWND window, HotkeyState& state, const PopupMenuContent& content,
                   const config::MenuTooltipConfig& tooltip) {
    std::vector<menu_tooltip::TooltipItem> items;
    items.reserve(content.entries.size());
    for (const auto& entry : content.entries) items.push_back({entry.source, entry.id});
    menu_tooltip::begin_menu_tooltip(window, std::move(items),
                                     {tooltip.delay_ms, tooltip.max_chars, tooltip.max_lines}, state.store);
}

}  // namespace

void show_popup_menu(HWND window, HotkeyState& state, bool from_key, MenuKind kind) {
    // A menu that the hot key opened in place of another belongs to the
    // window the hot key was pressed in, which was found then.
    auto pressed_in = std::exchange(state.next_owner, std::nullopt);
    const KeyboardOwner owner = pressed_in ? *pressed_in : remember_keyboard();
    state.menu_owner = owner;
    state.front_taken = false;
    const config::Config settings = state.config->snapshot();

    PopupMenuContent content;
    {
        auto data = state.store->lock_data();
        if (!data) return;  // a halted store has nothing to show
        content = collect_menu_content(**data, settings, kind);
    }

    const ScreenPoint point = menu_point(state, owner, from_key, settings.hotkey.menu_position);
    const uint32_t dpi = ui::dpi_at_point(POINT{point.x, point.y});

    UINT choice = 0;
    bool ctrl = false, shift = false;
    std::optional<HeldKeyboard> held;
    {
        auto plan = plan_popup_menu(content);
        const uint32_t downs = downs_to_first_entry(plan);
        // Thumbnail files are read as their items are made, a folder's when it opens.
        auto record = build_popup_menu(content, std::move(plan), dpi, state.store->data_dir());
        if (!record) return;
        held.emplace(window, owner.foreground);
        if (settings.hotkey.tooltip.enabled) begin_tooltip(window, state, content, settings.hotkey.tooltip);
        if (!state.close_pending) {
            // Opened from the keyboard, the first entry is highlighted at once,
            // so that Enter alone pastes it; the menu's own loop takes the keys.
            if (from_key) {
                for (uint32_t down = downs; down > 0; --down) {
                    ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
                }
            }
            choice = static_cast<UINT>(
                ::TrackPopupMenu(record->handle(), TPM_RETURNCMD, point.x, point.y, 0, window, nullptr));
        }
        ctrl = ::GetAsyncKeyState(VK_CONTROL) < 0;
        shift = ::GetAsyncKeyState(VK_SHIFT) < 0;
        menu_tooltip::end_menu_tooltip();
        // Lets the menu's own clean-up run in the loop before anything else.
        ::PostMessageW(window, WM_NULL, 0, 0);
    }  // the menu goes here: the Windows menu first, its item records after

    if (state.close_pending) return;  // closing: nothing written, focus left alone
    // Ended by the hot key for a new menu: the new menu takes the keyboard.
    if (state.reopen_pending) return;
    const auto give_back = [&] { return held->give_back(owner.foreground, owner.focus); };
    if (choice == 0 || choice - 1 >= content.entries.size()) {
        // A click on another window ends the menu and brings that window to
        // the front: the keyboard stays where the user put it.
        if (!state.front_taken && front_is_own_or_none()) give_back();
        return;
    }
    const MenuEntry& entry = content.entries[choice - 1];
    const ChoiceContext context{state.store, state.config, state.clipboard, state.choices};
    carry_out_choice(context, {entry.id, entry.source == kSourcePinned, ctrl, shift},
                     {give_back,
                      [&] {
                          SystemPasteKeyboard keyboard(owner.foreground);
                          auto_paste(window, keyboard, *state.config,
                                     [&](std::string text) { tell_app(state, HotkeyLost{std::move(text)}); });
                      },
                      [&] {
                          if (state.wake) state.wake();
                      },
                      [&](std::string detail) {
                          if (state.notices) {
                              app::post_notice(*state.notices,
                                               app::ActionFailed{app::ActionKind::SendToClipboard, std::move(detail)});
                          }
                      }});
}

}  // namespace hotkey

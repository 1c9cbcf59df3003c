#include "hotkey/hotkey_settings.hpp"

#include <utility>
#include <variant>

#include "hotkey/binding.hpp"
#include "hotkey/register_hotkey.hpp"
#include "utf/stderr_line.hpp"

namespace hotkey {

namespace {

void forget_double_press(HWND window, HotkeyState& state) {
    state.double_press = {};
    ::KillTimer(window, TIMER_DOUBLE_PRESS);
}

}  // namespace

void tell_app(HotkeyState& state, HotkeyThreadEvent event) {
    state.app_events.send(std::move(event));
    if (state.wake) state.wake();
}

void stop_key_hook(HWND window, HotkeyState& state) {
    clear_hook_target();
    state.reports_keys = false;
    forget_double_press(window, state);
    if (!state.key_hook) return;
    stop_key_hook_thread(*state.key_hook);
    state.key_hook.reset();
}

std::vector<std::string> apply_hotkey_settings(HWND window, HotkeyState& state) {
    ::UnregisterHotKey(window, HOTKEY_ID_POPUP_MENU);
    std::vector<std::string> texts;
    if (auto text = register_popup_hotkey(window, *state.config)) texts.push_back(std::move(*text));

    const auto [double_press, hot_key] = state.config->read([](const config::Config& c) {
        const BindingResult parsed = parse_binding(c.hotkey.popup_menu);
        const auto* binding = std::get_if<HotkeyBinding>(&parsed);
        return std::pair{wants_double_press(c.hotkey), binding ? *binding : HotkeyBinding{}};
    });
    if (!double_press && hot_key.virtual_key == 0) {
        stop_key_hook(window, state);
        return texts;
    }
    publish_watched_hot_key(hot_key);
    // Reports start afresh: a half-counted press and the events still queued
    // from earlier reports (another generation) count for nothing.
    if (double_press && !state.reports_keys) {
        forget_double_press(window, state);
        ++state.hook_generation;
        publish_hook_target(window, state.hook_generation);
    } else if (!double_press) {
        clear_hook_target();
        forget_double_press(window, state);
    }
    state.reports_keys = double_press;
    if (state.key_hook) return texts;
    auto hook = start_key_hook_thread();
    if (hook) {
        state.key_hook = std::move(*hook);
    } else {
        stop_key_hook(window, state);
        // Without double presses the hot key goes on working without the
        // hook (its repeats and mask less exact): no news for the user.
        if (double_press) {
            texts.push_back(std::move(hook.error()));
        } else {
            utf::write_stderr_line(hook.error());
        }
    }
    return texts;
}

void reapply_settings(HWND window, HotkeyState& state, uint64_t generation) {
    auto texts = apply_hotkey_settings(window, state);
    for (const auto& text : texts) utf::write_stderr_line(text);
    tell_app(state, HotkeyApplyReport{std::move(texts), generation});
}

}  // namespace hotkey

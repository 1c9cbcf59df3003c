#include "hotkey/hotkey_settings.hpp"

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
    if (!state.key_hook) return;
    clear_hook_target();
    stop_key_hook_thread(*state.key_hook);
    state.key_hook.reset();
    forget_double_press(window, state);
}

std::vector<std::string> apply_hotkey_settings(HWND window, HotkeyState& state) {
    ::UnregisterHotKey(window, HOTKEY_ID_POPUP_MENU);
    std::vector<std::string> texts;
    if (auto text = register_popup_hotkey(window, *state.config)) texts.push_back(std::move(*text));

    const bool wanted = state.config->read([](const config::Config& c) { return wants_key_hook(c.hotkey); });
    if (wanted && !state.key_hook) {
        forget_double_press(window, state);
        ++state.hook_generation;
        publish_hook_target(window, state.hook_generation);
        auto hook = start_key_hook_thread();
        if (hook) {
            state.key_hook = std::move(*hook);
        } else {
            clear_hook_target();
            texts.push_back(std::move(hook.error()));
        }
    } else if (!wanted) {
        stop_key_hook(window, state);
    }
    return texts;
}

void reapply_settings(HWND window, HotkeyState& state, uint64_t generation) {
    auto texts = apply_hotkey_settings(window, state);
    for (const auto& text : texts) utf::write_stderr_line(text);
    tell_app(state, HotkeyApplyReport{std::move(texts), generation});
}

}  // namespace hotkey

/*
 * Makes the hot key and the keyboard hook follow the settings. apply_hotkey_settings registers the
 * hot key afresh, reads from the config what the hook must do, and hands that to
 * follow_hook_settings. follow_hook_settings resets the hot-key hold when the key changed, stops
 * the hook when nothing needs it, and otherwise raises the hook generation and starts the hook
 * thread if none runs. restart_key_hook stops the hook first, so a new one always starts, and
 * reapply_settings logs the failures and reports them to the application.
 */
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

struct HookWanted {
    bool double_press = false;
    HotkeyBinding hot_key;  // a virtual key of 0 for none
};

HookWanted hook_wanted(const config::SharedConfig& config) {
    return config.read([](const config::Config& c) {
        const BindingResult parsed = parse_binding(c.hotkey.popup_menu);
        // A popup_menu text that does not parse leaves the binding at virtual key 0, so no hot key
        // is watched.
        const auto* binding = std::get_if<HotkeyBinding>(&parsed);
        return HookWanted{wants_double_press(c.hotkey), binding ? *binding : HotkeyBinding{}};
    });
}

// Starts, keeps or stops the hook as wanted; the text of a hook that could
// not be set.
std::optional<std::string> follow_hook_settings(HWND window, HotkeyState& state, const HookWanted& wanted) {
    if (state.hot_key != wanted.hot_key) {
        state.hot_key = wanted.hot_key;
        // The hold and its polling timer belong to the old key.
        state.hot_key_hold = {};
        ::KillTimer(window, TIMER_HOT_KEY_HELD);
    }
    if (!wanted.double_press && wanted.hot_key.virtual_key == 0) {
        stop_key_hook(window, state);
        return std::nullopt;
    }
    publish_watched_hot_key(wanted.hot_key);
    // Turning double presses on or off drops a half-made count and its timer.
    if (wanted.double_press != state.reports_keys) {
        forget_double_press(window, state);
        // Counting starts afresh: the events still queued from before (of
        // another generation) count for nothing.
        if (state.key_hook && wanted.double_press) publish_hook_target(window, ++state.hook_generation);
    }
    state.reports_keys = wanted.double_press;
    if (state.key_hook) return std::nullopt;
    // The generation is raised before the thread starts, so queued events of any earlier hook are
    // dropped.
    publish_hook_target(window, ++state.hook_generation);
    auto hook = start_key_hook_thread();
    if (!hook) {
        stop_key_hook(window, state);
        return std::move(hook.error());
    }
    state.key_hook = std::move(*hook);
    return std::nullopt;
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

    const HookWanted wanted = hook_wanted(*state.config);
    if (auto failed = follow_hook_settings(window, state, wanted)) {
        // Without double presses the hot key goes on working without the
        // hook (its repeats and mask less exact): no news for the user.
        if (wanted.double_press) {
            texts.push_back(std::move(*failed));
        } else {
            utf::write_stderr_line(*failed);
        }
    }
    return texts;
}

std::optional<std::string> restart_key_hook(HWND window, HotkeyState& state) {
    // Stopping first empties key_hook, so the call below always starts a new hook thread with a
    // new generation.
    stop_key_hook(window, state);
    return follow_hook_settings(window, state, hook_wanted(*state.config));
}

void reapply_settings(HWND window, HotkeyState& state, uint64_t generation) {
    auto texts = apply_hotkey_settings(window, state);
    for (const auto& text : texts) utf::write_stderr_line(text);
    // The report goes out even when there are no texts, and it carries the generation it answers.
    tell_app(state, HotkeyApplyReport{std::move(texts), generation});
}

}  // namespace hotkey

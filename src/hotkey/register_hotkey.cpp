/*
 * Turns a configured binding into a RegisterHotKey call under HOTKEY_ID_POPUP_MENU and returns
 * failures as text; register_popup_hotkey reads the current binding from the shared settings and
 * hands it on.
 */
#include "hotkey/register_hotkey.hpp"

#include <variant>

#include "hotkey/binding.hpp"
#include "win/system_error.hpp"

namespace hotkey {

std::optional<std::string> register_binding(HWND window, const config::Hotkey& hotkey) {
    const BindingResult binding = parse_binding(hotkey);
    if (const auto* unknown = std::get_if<UnknownModifier>(&binding)) return unknown_modifier_text(hotkey, unknown->word);
    const auto* keys = std::get_if<HotkeyBinding>(&binding);
    // Any other parse result registers nothing and reports nothing.
    if (!keys) return std::nullopt;
    if (::RegisterHotKey(window, HOTKEY_ID_POPUP_MENU, keys->modifiers, keys->virtual_key)) return std::nullopt;
    return register_failed_text(hotkey, win::SystemError::last().hresult_text());
}

std::optional<std::string> register_popup_hotkey(HWND window, const config::SharedConfig& config) {
    return register_binding(window, config.read([](const config::Config& c) { return c.hotkey.popup_menu; }));
}

}  // namespace hotkey

/*
 * Tells which hot keys leave a lone modifier and gives the tap that masks it.
 */
#include "hotkey/modifier_mask.hpp"

#include "hotkey/binding.hpp"

namespace hotkey {

bool leaves_lone_modifier(uint32_t modifiers) { return (modifiers & (kModAlt | kModWin)) != 0; }

std::array<KeyStroke, 2> modifier_mask() { return {KeyStroke{kVkUnassigned, false}, KeyStroke{kVkUnassigned, true}}; }

}  // namespace hotkey

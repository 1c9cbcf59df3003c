#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clipboard {

// The name stored for a clipboard format that is read: the standard name, the
// registered name, or "0x" and the number; nothing for formats never read.
std::optional<std::string> format_name(uint32_t format);

// The number to write a stored format under: the standard number, or the
// name registered again (so its number may differ from the stored one);
// nothing for hexadecimal names, a failed registration, and any number whose
// data would be a handle rather than bytes.
std::optional<uint32_t> format_id(std::string_view name);

}  // namespace clipboard

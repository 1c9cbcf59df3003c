#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The fixed parts of naming clipboard formats, without the clipboard itself.
namespace clipboard {

// Formats whose clipboard data is a GDI handle or a structure holding one;
// they are never read.
bool is_never_read(uint32_t format);

// Formats whose clipboard data is not a global memory block of plain bytes:
// raw bytes must never be handed to the clipboard under these numbers.
bool is_handle_format(uint32_t format);

// The name of a standard format that is read ("CF_UNICODETEXT" for 13);
// nothing for other numbers.
std::optional<std::string_view> standard_format_name(uint32_t format);

// "0x" and at least four upper-case hexadecimal digits: the name of a format
// that has no name.
std::string hex_format_name(uint32_t format);

// The number of a standard format name when written back; nothing for
// other names (exact bytes, exact case).
std::optional<uint32_t> standard_format_id(std::string_view name);

// A name that starts with "0x" (lower-case x) stands for an unnamed format
// and is never written back.
bool is_hex_format_name(std::string_view name);

}  // namespace clipboard

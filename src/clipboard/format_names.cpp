#include "clipboard/format_names.hpp"

#include <windows.h>

#include "clipboard/format_tables.hpp"
#include "utf/wide.hpp"

namespace clipboard {

std::optional<std::string> format_name(uint32_t format) {
    if (is_never_read(format)) return std::nullopt;
    if (auto name = standard_format_name(format)) return std::string(*name);
    wchar_t buffer[256];
    const int length = ::GetClipboardFormatNameW(format, buffer, 256);
    if (length >= 1) return utf::narrow(std::wstring_view(buffer, static_cast<size_t>(length)));
    return hex_format_name(format);
}

std::optional<uint32_t> format_id(std::string_view name) {
    if (auto id = standard_format_id(name)) return id;
    if (is_hex_format_name(name)) return std::nullopt;
    const auto wide = utf::widen(name);
    const UINT id = ::RegisterClipboardFormatW(wide.c_str());
    // Registered numbers never fall among the handle formats; the check keeps
    // raw bytes away from them whatever the system answers.
    if (id == 0 || is_handle_format(id)) return std::nullopt;
    return id;
}

}  // namespace clipboard

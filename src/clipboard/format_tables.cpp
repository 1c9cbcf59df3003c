#include "clipboard/format_tables.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "tools/format_names.hpp"

namespace clipboard {

namespace {

// Standard formats whose data is a block of bytes, by number.
constexpr std::array<std::pair<uint32_t, std::string_view>, 13> byte_formats = {{
    {1, "CF_TEXT"},
    {4, "CF_SYLK"},
    {5, "CF_DIF"},
    {6, "CF_TIFF"},
    {7, "CF_OEMTEXT"},
    {text::kBitmapFormatId, text::kBitmapFormat},
    {10, "CF_PENDATA"},
    {11, "CF_RIFF"},
    {12, "CF_WAVE"},
    {text::kUnicodeTextFormatId, text::kUnicodeTextFormat},
    {text::kFileListFormatId, text::kFileListFormat},
    {text::kLocaleFormatId, text::kLocaleFormat},
    {17, "CF_DIBV5"},
}};

constexpr uint32_t cf_bitmap = 2, cf_metafilepict = 3, cf_palette = 9, cf_enhmetafile = 14;
constexpr uint32_t cf_ownerdisplay = 0x80, cf_dspbitmap = 0x82, cf_dspmetafilepict = 0x83,
                   cf_dspenhmetafile = 0x8E;
constexpr uint32_t cf_gdiobjfirst = 0x300, cf_gdiobjlast = 0x3FF;

}  // namespace

bool is_never_read(uint32_t format) {
    switch (format) {
    case cf_bitmap:
    case cf_metafilepict:
    case cf_palette:
    case cf_enhmetafile:
    case cf_dspbitmap:
    case cf_dspmetafilepict:
    case cf_dspenhmetafile:
        return true;
    default:
        return false;
    }
}

bool is_handle_format(uint32_t format) {
    return is_never_read(format) || format == cf_ownerdisplay ||
           (format >= cf_gdiobjfirst && format <= cf_gdiobjlast);
}

std::optional<std::string_view> standard_format_name(uint32_t format) {
    for (const auto& [number, name] : byte_formats) {
        if (number == format) return name;
    }
    return std::nullopt;
}

std::string hex_format_name(uint32_t format) { return fmt::format("0x{:04X}", format); }

// Only the byte formats are written back by number. The handle formats'
// names (CF_BITMAP and the like) can only have come from a format that some
// program registered under such a name, since those numbers are never read;
// they go back as that registered format.
std::optional<uint32_t> standard_format_id(std::string_view name) {
    for (const auto& [number, known] : byte_formats) {
        if (known == name) return number;
    }
    return std::nullopt;
}

bool is_hex_format_name(std::string_view name) { return name.starts_with("0x"); }

}  // namespace clipboard

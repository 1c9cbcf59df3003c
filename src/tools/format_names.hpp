#pragma once

#include <cstdint>
#include <string_view>

// The standard clipboard formats that the program treats on their own, by
// the names the store keeps them under and their Windows numbers.
namespace text {

inline constexpr std::string_view kUnicodeTextFormat = "CF_UNICODETEXT";
inline constexpr uint32_t kUnicodeTextFormatId = 13;
inline constexpr std::string_view kBitmapFormat = "CF_DIB";
inline constexpr uint32_t kBitmapFormatId = 8;
inline constexpr std::string_view kFileListFormat = "CF_HDROP";
inline constexpr uint32_t kFileListFormatId = 15;
inline constexpr std::string_view kLocaleFormat = "CF_LOCALE";
inline constexpr uint32_t kLocaleFormatId = 16;

}  // namespace text

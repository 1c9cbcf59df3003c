#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/records.hpp"

// The rules that derive an entry's stored fields from its formats.
namespace store {

inline constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;

// 64-bit FNV-1a over the formats sorted by name (stably), each as its name,
// a 0x00 byte, its length as 8 bytes little-endian and its data; so the hash
// does not depend on the order in which the clipboard offered the formats.
uint64_t entry_hash(const std::vector<StoredFormat>& formats);

// Seconds since 1970 from a Windows file time; 0.0 for earlier times.
double modified_from_file_time(uint64_t file_time);

// At most 200 characters of the first CF_UNICODETEXT, up to its first NUL;
// absent when there is no such format.
std::optional<std::string> entry_preview(const std::vector<StoredFormat>& formats);

// Whether `preview`, made by entry_preview from the CF_UNICODETEXT saved as
// `text`, is that whole text: it stopped before the preview's limits, and the
// saved data is just its units and the closing unit 0.
bool preview_is_whole_text(const std::optional<std::string>& preview, const FormatMeta& text);

// Whether `preview` can be the beginning of the CF_UNICODETEXT saved as
// `text`: its units fit in the saved data. One longer than that was not made
// from this text.
bool preview_fits_text(const std::optional<std::string>& preview, const FormatMeta& text);

// Keeps only the CF_UNICODETEXT formats when there is one and says whether
// there was; otherwise leaves the list as it is.
bool keep_text_formats_only(std::vector<StoredFormat>& formats);

}  // namespace store

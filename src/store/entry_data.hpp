#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/records.hpp"
#include "store/store.hpp"
#include "store/store_error.hpp"

// Loading an entry's formats with their data from its blob files.
namespace store {

// The largest width × height × 4 of a stored WebP that goes back to a bitmap.
inline constexpr uint64_t RESTORE_IMAGE_LIMIT = 536870912;
// The bytes read before a WebP blob's header is judged.
inline constexpr size_t WEBP_PROBE_LEN = 25;
// How much longer than width × height × 4 a WebP blob file may be.
inline constexpr uint64_t WEBP_SIZE_SLACK = 1048576;

struct LoadedEntry {
    std::vector<StoredFormat> formats;
    std::optional<std::string> title;
    EntryId id;
    int64_t modified = 0;  // 100-nanosecond intervals since 1601-01-01 UTC
};

// The outcome of reading a WebP blob under a size limit.
struct WebpBlobData {
    std::vector<uint8_t> bytes;
};
struct WebpBlobTooLarge {
    uint32_t width = 0;
    uint32_t height = 0;
};
struct WebpBlobUnreadable {};
using WebpBlobRead = std::variant<WebpBlobData, WebpBlobTooLarge, WebpBlobUnreadable>;

// The whole file, after checking that it is this program's own simple
// lossless WebP; TooLarge when width × height × 4 exceeds `limit`, judged from
// the first 25 bytes alone.
WebpBlobRead read_blob_as_format(const std::filesystem::path& data_dir, std::string_view name, uint64_t limit);

// One format's data: a ".webp" blob decoded back into a packed bitmap, any
// other blob read whole, which must be exactly `size` bytes long. Memory
// running out is OutOfMemory, never an exception.
std::expected<StoredFormat, StoreError> load_format_data(const std::filesystem::path& data_dir,
                                                         const FormatMeta& format);

// Every format of the entry: first one per saved format (always from its
// blob file), then copies of the formats held in memory. Nothing when the
// entry has no format at all. The first failing format ends the load.
std::expected<std::optional<LoadedEntry>, StoreError> load_entry_formats(EntryLookup lookup);

// `modified` as 100-nanosecond intervals since 1601; nothing for a negative,
// infinite or not-a-number value or one beyond a signed 64-bit count.
std::optional<int64_t> file_time_from_modified(double modified);

}  // namespace store

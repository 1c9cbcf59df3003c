#include "store/entry_data.hpp"

#include <cmath>
#include <limits>
#include <new>

#include "images/webp_codec.hpp"
#include "images/webp_file.hpp"
#include "store/blob_kind.hpp"
#include "store/blob_reader.hpp"
#include "store/webp_dib.hpp"

namespace store {
namespace {

constexpr int64_t kUnixEpochFileTime = 116444736000000000;
constexpr int64_t kIntervalsPerSecond = 10000000;

std::expected<std::vector<uint8_t>, StoreError> load_webp_as_dib(const std::filesystem::path& data_dir,
                                                                 const FormatMeta& format) {
    auto read = read_blob_as_format(data_dir, format.blob, RESTORE_IMAGE_LIMIT);
    if (const auto* large = std::get_if<WebpBlobTooLarge>(&read))
        return std::unexpected(StoreError::image_too_large(large->width, large->height));
    auto* data = std::get_if<WebpBlobData>(&read);
    if (!data) return std::unexpected(StoreError::missing_data(format.format_name));
    auto decoded = dib::decode_webp(data->bytes);
    if (!decoded) return std::unexpected(StoreError::missing_data(format.format_name));
    // The rebuilt bitmap's length is not compared with `size`: a 24-bit
    // capture comes back with 32 bits per pixel.
    return packed_dib_from_webp(*decoded);
}

std::expected<std::vector<uint8_t>, StoreError> load_plain_blob(const std::filesystem::path& data_dir,
                                                                const FormatMeta& format) {
    // Whatever fails (opening, the length, the read, a size that differs
    // from the one recorded), the entry's data is missing.
    const auto missing = [&] { return std::unexpected(StoreError::missing_data(format.format_name)); };
    auto reader = BlobReader::open(data_dir, format.blob);
    if (!reader) return missing();
    const auto length = reader->length();
    if (!length || *length != format.size) return missing();
    auto bytes = reader->read_exactly(format.size);
    if (!bytes) return missing();
    return std::move(*bytes);
}

}  // namespace

WebpBlobRead read_blob_as_format(const std::filesystem::path& data_dir, std::string_view name, uint64_t limit) {
    auto reader = BlobReader::open(data_dir, name);
    if (!reader) return WebpBlobUnreadable{};
    const auto length = reader->length();
    if (!length) return WebpBlobUnreadable{};
    const auto probe = reader->read_up_to(WEBP_PROBE_LEN);
    if (!probe) return WebpBlobUnreadable{};
    const auto header = dib::check_webp_header(*probe, *length);
    if (!header) return WebpBlobUnreadable{};

    const uint64_t pixel_bytes = uint64_t{header->width} * header->height * 4;
    if (pixel_bytes > limit) return WebpBlobTooLarge{header->width, header->height};
    if (*length > pixel_bytes + WEBP_SIZE_SLACK) return WebpBlobUnreadable{};

    if (!reader->rewind()) return WebpBlobUnreadable{};
    auto bytes = reader->read_exactly(*length);
    if (!bytes) return WebpBlobUnreadable{};
    // The file may have been replaced between the two reads.
    const auto whole = dib::check_webp_header(*bytes, bytes->size());
    if (!whole || *whole != *header) return WebpBlobUnreadable{};
    return WebpBlobData{std::move(*bytes)};
}

std::expected<StoredFormat, StoreError> load_format_data(const std::filesystem::path& data_dir,
                                                         const FormatMeta& format) {
    // Loads run under the writers' lock, and an exception leaving it would
    // halt the store: a picture too large for the memory left is the entry's
    // failure, not the program's.
    try {
        auto data = is_webp_blob(format.blob) ? load_webp_as_dib(data_dir, format) : load_plain_blob(data_dir, format);
        if (!data) return std::unexpected(data.error());
        return StoredFormat{format.format_name, std::move(*data), format.format_id};
    } catch (const std::bad_alloc&) {
        return std::unexpected(StoreError::out_of_memory(format.format_name));
    }
}

std::optional<int64_t> file_time_from_modified(double modified) {
    if (!std::isfinite(modified) || modified < 0.0) return std::nullopt;
    constexpr int64_t kMaxSeconds = (std::numeric_limits<int64_t>::max() - kUnixEpochFileTime) / kIntervalsPerSecond;
    const double whole = std::floor(modified);
    if (whole > static_cast<double>(kMaxSeconds)) return std::nullopt;
    int64_t seconds = static_cast<int64_t>(whole);
    // To the nearest nanosecond, then whole 100-nanosecond intervals.
    int64_t nanos = static_cast<int64_t>(std::llround((modified - whole) * 1e9));
    if (nanos >= 1000000000) {
        ++seconds;
        nanos -= 1000000000;
    }
    if (seconds > kMaxSeconds) return std::nullopt;
    const int64_t base = kUnixEpochFileTime + seconds * kIntervalsPerSecond;
    const int64_t fraction = nanos / 100;
    if (base > std::numeric_limits<int64_t>::max() - fraction) return std::nullopt;
    return base + fraction;
}

std::expected<std::optional<LoadedEntry>, StoreError> load_entry_formats(EntryLookup lookup) {
    LoadedEntry entry;
    // A saved format is always read from its blob, never from memory: a
    // missing blob fails the load even while the data is still in memory.
    for (const auto& format : lookup.meta.formats) {
        auto loaded = load_format_data(lookup.data_dir, format);
        if (!loaded) return std::unexpected(loaded.error());
        entry.formats.push_back(std::move(*loaded));
    }
    entry.title = std::move(lookup.meta.title);
    const auto modified = file_time_from_modified(lookup.meta.modified);
    if (!modified) return std::unexpected(StoreError::bad_timestamp());
    entry.modified = *modified;
    if (lookup.data) {
        for (const auto& format : *lookup.data) {
            try {
                entry.formats.push_back(format);
            } catch (const std::bad_alloc&) {
                return std::unexpected(StoreError::out_of_memory(format.format_name));
            }
        }
    }
    if (entry.formats.empty()) return std::nullopt;
    entry.id = lookup.meta.id;
    return entry;
}

}  // namespace store

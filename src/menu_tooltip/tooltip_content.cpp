/*
 * Gathers what a menu entry's tooltip shows: a picture fitted into 128 × 128 and a clipped text.
 * tooltip_content looks the entry up under the store's data lock, then, with the lock released,
 * copies bounded slices of the in-memory formats into MemoryCopies. find_picture and find_text
 * prefer those copies and fall back to blob files in the entry's data folder. Every read is capped
 * by a byte limit, and a failed read or decode moves on to the next source.
 */
#include "menu_tooltip/tooltip_content.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "clipboard/hdrop.hpp"
#include "images/thumbnails.hpp"
#include "menu_tooltip/tooltip_text.hpp"
#include "store/blob_files.hpp"
#include "store/blob_kind.hpp"
#include "store/entry_data.hpp"
#include "store/entry_label.hpp"
#include "tools/format_names.hpp"
#include "tools/unicode_text.hpp"

namespace menu_tooltip {

namespace {

// Byte caps for a file list and a bitmap, whether from memory or from a blob, and for any WebP
// blob read whole.
constexpr uint64_t kFileListLimit = 262144;
constexpr uint64_t kBitmapLimit = 524288;
constexpr uint64_t kWebpFileLimit = 16777216;
// The side, in pixels, of the square a WebP picture is shrunk to fit.
constexpr int32_t kPictureSide = 128;

using Bytes = std::vector<uint8_t>;

// The bounded copies of the formats held in memory.
struct MemoryCopies {
    std::optional<Bytes> text;
    std::optional<Bytes> file_list;
    std::optional<Bytes> bitmap;
};

// Only the first format of each name counts. Text and file list are cut to their first bytes
// within the limit, while a bitmap over kBitmapLimit is left out whole rather than cut, because a
// cut bitmap would lack its later rows.
MemoryCopies copy_from_memory(const std::vector<store::StoredFormat>& formats, uint64_t text_limit) {
    const auto first_bytes = [](const Bytes& data, uint64_t limit) {
        // A 1000-byte text with a limit of 400 yields its first 400 bytes; a 300-byte text is
        // copied whole.
        return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(data.size(), limit)));
    };
    MemoryCopies copies;
    for (const auto& format : formats) {
        if (format.format_name == text::kUnicodeTextFormat && !copies.text) copies.text = first_bytes(format.data, text_limit);
        if (format.format_name == text::kFileListFormat && !copies.file_list)
            copies.file_list = first_bytes(format.data, kFileListLimit);
        if (format.format_name == text::kBitmapFormat && !copies.bitmap && format.data.size() <= kBitmapLimit)
            copies.bitmap = format.data;
    }
    return copies;
}

std::optional<Bytes> read_webp(const std::filesystem::path& folder, std::string_view name) {
    // Only a read that yields WebP data gives bytes; any other outcome gives nothing.
    auto read = store::read_blob_as_format(folder, name, kWebpFileLimit);
    if (auto* data = std::get_if<store::WebpBlobData>(&read)) return std::move(data->bytes);
    return std::nullopt;
}

std::optional<dib::RgbaImage> from_webp(const std::optional<Bytes>& bytes) {
    if (!bytes) return std::nullopt;
    auto picture = dib::webp_thumbnail_rgba(*bytes, kPictureSide);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

std::optional<dib::RgbaImage> from_dib(const Bytes& bytes) {
    auto picture = dib::dib_thumbnail_rgba(bytes);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

// The saved thumbnail, else the bitmap held in memory, else a saved bitmap
// that is small enough.
std::optional<dib::RgbaImage> find_picture(const store::EntryLookup& entry, const MemoryCopies& memory) {
    const auto& folder = entry.data_dir;
    const auto* with_thumb = store::first_with_thumbnail(entry.meta);
    // Only a blob of kind Thumbnail is tried, and a failed read or decode falls through to the
    // bitmaps.
    if (with_thumb && store::blob_kind(*with_thumb->thumb) == store::BlobKind::Thumbnail) {
        if (auto picture = from_webp(read_webp(folder, *with_thumb->thumb))) return picture;
    }
    if (memory.bitmap) {
        if (auto picture = from_dib(*memory.bitmap)) return picture;
    }
    const auto* saved = store::first_format_named(entry.meta, text::kBitmapFormat);
    // The stored size is checked first, so an oversized bitmap is never read.
    if (!saved || saved->size > kBitmapLimit) return std::nullopt;
    if (store::is_webp_blob(saved->blob)) {
        auto bytes = read_webp(folder, saved->blob);
        // The bytes actually read are bounded again, since the stored size alone is not relied on.
        if (!bytes || bytes->size() > kBitmapLimit) return std::nullopt;
        return from_webp(bytes);
    }
    // One byte past the limit is asked for, and any result longer than kBitmapLimit is dropped
    // below.
    auto bytes = store::read_blob(folder, saved->blob, kBitmapLimit + 1);
    if (!bytes || bytes->size() > kBitmapLimit) return std::nullopt;
    return from_dib(*bytes);
}

// The format held in memory, else the first saved one of that name.
std::optional<Bytes> memory_or_saved(const std::optional<Bytes>& memory, const store::EntryLookup& entry,
                                     std::string_view name, uint64_t limit) {
    // A copy from memory wins even when it is empty or was cut at its limit.
    if (memory) return memory;
    const auto* saved = store::first_format_named(entry.meta, name);
    if (!saved) return std::nullopt;
    auto bytes = store::read_blob(entry.data_dir, saved->blob, limit);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

std::string find_text(const store::EntryLookup& entry, const MemoryCopies& memory, uint32_t max_chars,
                      uint32_t max_lines) {
    // A file list that parses to at least one path wins over text, even when the entry also holds
    // text.
    if (auto list = memory_or_saved(memory.file_list, entry, text::kFileListFormat, kFileListLimit)) {
        const auto paths = clipboard::parse_hdrop(*list);
        if (!paths.empty()) return clip_tooltip_text(file_list_text(paths), max_chars, max_lines);
    }
    // The text is read within the same byte budget that bounded the memory copy.
    const uint64_t limit = text_read_limit(max_chars);
    if (auto units = memory_or_saved(memory.text, entry, text::kUnicodeTextFormat, limit)) {
        auto text = clip_tooltip_text(text::unicodetext_to_string(*units), max_chars, max_lines);
        // Text that is only white space counts as none, so the result stays empty.
        if (has_visible_text(text)) return text;
    }
    return {};
}

}  // namespace

std::optional<TooltipContent> tooltip_content(store::Store& store, const TooltipItem& item, uint32_t max_chars,
                                              uint32_t max_lines) {
    std::optional<store::EntryLookup> entry;
    {
        // The lock is held only for the lookup; a null result from lock_data ends with nothing.
        auto data = store.lock_data();
        if (!data) return std::nullopt;
        entry = item.source == kSourcePinned ? store::lookup_pinned_item(**data, item.id)
                                             : store::lookup_history_entry(**data, item.id);
    }
    if (!entry) return std::nullopt;
    // The formats in memory never change once shared, so they are copied
    // after the lock is let go.
    const MemoryCopies memory =
        entry->data ? copy_from_memory(*entry->data, text_read_limit(max_chars)) : MemoryCopies{};

    TooltipContent content;
    content.picture = find_picture(*entry, memory);
    content.text = find_text(*entry, memory, max_chars, max_lines);
    // An entry with neither picture nor visible text gives no tooltip at all.
    if (!content.picture && content.text.empty()) return std::nullopt;
    return content;
}

}  // namespace menu_tooltip

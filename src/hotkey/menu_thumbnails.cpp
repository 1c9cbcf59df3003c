/*
 * Decides whether a menu entry names a thumbnail and reads that file as WebP bytes, capped at
 * kMenuThumbnailLimit.
 */
#include "hotkey/menu_thumbnails.hpp"

#include "store/blob_kind.hpp"
#include "store/entry_data.hpp"

namespace hotkey {

bool has_menu_thumbnail(const MenuEntry& entry) {
    // A name of any other blob kind counts as no thumbnail.
    return entry.thumb_name && store::blob_kind(*entry.thumb_name) == store::BlobKind::Thumbnail;
}

std::optional<std::vector<uint8_t>> read_menu_thumbnail(const MenuEntry& entry, const std::filesystem::path& data_dir) {
    if (!has_menu_thumbnail(entry)) return std::nullopt;
    auto read = store::read_blob_as_format(data_dir, *entry.thumb_name, kMenuThumbnailLimit);
    if (auto* data = std::get_if<store::WebpBlobData>(&read)) return std::move(data->bytes);
    return std::nullopt;
}

}  // namespace hotkey

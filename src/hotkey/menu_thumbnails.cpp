#include "hotkey/menu_thumbnails.hpp"

#include "store/blob_kind.hpp"
#include "store/entry_data.hpp"

namespace hotkey {

void read_menu_thumbnails(PopupMenuContent& content, const std::filesystem::path& data_dir) {
    for (auto& entry : content.entries) {
        if (!entry.thumb_name || store::blob_kind(*entry.thumb_name) != store::BlobKind::Thumbnail) continue;
        auto read = store::read_blob_as_format(data_dir, *entry.thumb_name, kMenuThumbnailLimit);
        if (auto* data = std::get_if<store::WebpBlobData>(&read)) entry.thumb_data = std::move(data->bytes);
    }
}

}  // namespace hotkey

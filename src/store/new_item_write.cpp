/*
 * Writes the blob files of a new item, one per format plus an optional thumbnail, and builds the
 * EntryMeta that names them. write_new_item calls write_format_blob for each format in order; all
 * of them record every file name in one shared list, so that a failure at any format removes every
 * file written so far.
 */
#include "store/new_item_write.hpp"

#include <new>
#include <string>
#include <vector>

#include "images/webp_storage.hpp"
#include "store/blob_files.hpp"
#include "store/blob_names.hpp"
#include "store/entry_rules.hpp"
#include "tools/format_names.hpp"

namespace store {

std::expected<FormatMeta, StoreError> write_format_blob(const std::filesystem::path& data_dir, const EntryId& id,
                                                        size_t index, const StoredFormat& format,
                                                        std::vector<std::string>& written) {
    // size is the format's original data size, even when the stored file is WebP; blob is filled
    // once the ending is known.
    FormatMeta row{format.format_name, format.format_id, {}, format.data.size(), std::nullopt};

    std::optional<std::vector<uint8_t>> webp;
    if (format.format_name == text::kBitmapFormat) {
        // A failed conversion leaves webp empty, so the raw bytes are stored under the Bin ending.
        if (auto converted = dib::dib_to_webp(format.data)) webp = std::move(*converted);
    }
    row.blob = blob_file_name(id, index, webp ? BlobEnding::Webp : BlobEnding::Bin);
    const std::span<const uint8_t> bytes = webp ? std::span<const uint8_t>(*webp) : format.data;
    if (auto stored = write_blob(data_dir, row.blob, bytes); !stored) return std::unexpected(stored.error());
    // The name is recorded as soon as the file exists, so a later failure can remove it.
    written.push_back(row.blob);

    if (webp) {
        auto thumb = dib::dib_to_thumb_webp(format.data);
        // The outer result is the conversion's success, the inner one whether a thumbnail exists;
        // either one absent leaves the row without a thumb and without an error.
        if (thumb && *thumb) {
            std::string name = blob_file_name(id, index, BlobEnding::Thumb);
            if (auto stored = write_blob(data_dir, name, **thumb); !stored) return std::unexpected(stored.error());
            written.push_back(name);
            row.thumb = std::move(name);
        }
    }
    return row;
}

std::expected<EntryMeta, StoreError> write_new_item(const std::filesystem::path& data_dir, const NewItem& item) {
    std::vector<std::string> written;
    EntryMeta meta;
    // The format index is part of each blob name, so names follow the order of item.formats.
    for (size_t n = 0; n < item.formats.size(); ++n) {
        std::expected<FormatMeta, StoreError> row;
        // Writers hold the store's writers' lock, which an exception would
        // leave poisoned: a bitmap too large to convert fails this item only.
        try {
            row = write_format_blob(data_dir, item.id, n, item.formats[n], written);
        } catch (const std::bad_alloc&) {
            row = std::unexpected(StoreError::out_of_memory(item.formats[n].format_name));
        }
        if (!row) {
            // Removes the files of earlier formats and any this format wrote before failing.
            remove_blobs_quietly(data_dir, written);
            return std::unexpected(std::move(row.error()));
        }
        meta.formats.push_back(std::move(*row));
    }

    meta.id = item.id;
    meta.title = item.title;
    // Hash and preview are computed from the formats in memory, not from the stored files.
    meta.modified = modified_from_file_time(item.created);
    meta.hash = entry_hash(item.formats);
    meta.preview = entry_preview(item.formats);
    return meta;
}

}  // namespace store

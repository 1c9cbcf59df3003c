#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "store/records.hpp"
#include "store/store_error.hpp"

namespace store {

// Writes one blob file per format of a new item, named after its id (a
// CF_DIB as lossless WebP, with a thumbnail when it is larger than 128
// pixels), and returns the record that describes them. On failure every file
// this call wrote is deleted again (a temporary file of the failed write may
// stay) and the Io error, or OutOfMemory when memory ran out, is returned. A bitmap the converter refuses is kept
// as ".bin" and a thumbnail that cannot be made is left out, silently.
// Runs under the writers' lock.
std::expected<EntryMeta, StoreError> write_new_item(const std::filesystem::path& data_dir, const NewItem& item);

// The blob file of one format, the format at `index` of entry `id`, by the
// rules of write_new_item, and its record. The name of every file written
// is added to `written`, so that a caller can roll back the whole entry; on
// failure the caller does that.
std::expected<FormatMeta, StoreError> write_format_blob(const std::filesystem::path& data_dir, const EntryId& id,
                                                        size_t index, const StoredFormat& format,
                                                        std::vector<std::string>& written);

}  // namespace store

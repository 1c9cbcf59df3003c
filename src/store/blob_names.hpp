#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "store/entry_id.hpp"
#include "store/records.hpp"
#include "store/store_error.hpp"

namespace store {

enum class BlobEnding { Bin, Webp, Thumb };

// "{id}_{index}.bin", ".webp" or ".thumb.webp".
std::string blob_file_name(const EntryId& id, size_t index, BlobEnding ending);

// Whether a file name has the form of a blob name, letter case ignored.
bool is_blob_file_name(std::string_view name);

// A copy with A-Z made a-z and every other byte unchanged.
std::string ascii_lowercase_name(std::string_view name);

// Whether a name read from an index file may be opened in the folder `blobs`:
// it must stay inside that folder and name a plain file there. Besides empty
// names, "." and "..", names with "/", "\", ":" or NUL, this refuses
// Windows' reserved device names (CON, NUL, COM1.bin ...), which would open a
// device that can block, and names ending in a dot or a blank, which Windows
// would quietly open under another name.
bool is_safe_blob_name(std::string_view name);

// Checks the `blob` and then the `thumb` name of each row; the first refused
// name gives a Parse error naming the index file.
std::expected<void, StoreError> check_blob_names(std::string_view index_file, const std::vector<FormatMeta>& formats);

}  // namespace store

#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/records.hpp"
#include "store/store_error.hpp"
#include "win/system_error.hpp"

// The files of the folder `blobs` in the data folder. Every routine refuses
// a name that `is_safe_blob_name` refuses (ERROR_INVALID_NAME), so no name
// can reach a device or a file outside the folder.
namespace store {

inline constexpr std::string_view kBlobFolder = "blobs";

std::filesystem::path blob_folder(const std::filesystem::path& data_dir);

std::expected<void, StoreError> write_blob(const std::filesystem::path& data_dir, std::string_view name,
                                           std::span<const uint8_t> bytes);

// The file's first bytes, at most `limit`; a longer file is not an error.
std::expected<std::vector<uint8_t>, StoreError> read_blob(const std::filesystem::path& data_dir, std::string_view name,
                                                          uint64_t limit);

// Whether the name is a file (not a folder, not a link); missing is false.
std::expected<bool, StoreError> blob_file_exists(const std::filesystem::path& data_dir, std::string_view name);

struct BlobDirEntry {
    std::string name;  // unpaired UTF-16 surrogates become U+FFFD
    uint64_t size = 0;
    bool is_folder = false;
    bool is_link = false;  // symbolic link or junction
};

// Hands each entry of the folder to `visit` in the listing's order, without
// "." and "..", and reads no further once `visit` returns false. The error
// is that of the listing.
std::expected<void, StoreError> visit_blob_dir(const std::filesystem::path& data_dir,
                                               const std::function<bool(const BlobDirEntry&)>& visit);


// A missing file counts as deleted.
std::expected<void, win::SystemError> remove_blob(const std::filesystem::path& data_dir, std::string_view name);

// Deletes each file, ignoring every failure (rolls back unfinished writes).
void remove_blobs_quietly(const std::filesystem::path& data_dir, const std::vector<std::string>& names);

// Deletes each format's blob and then its thumbnail where the file exists;
// every failed deletion is written to standard error and the rest go on.
void remove_format_blobs(const std::filesystem::path& data_dir, const std::vector<FormatMeta>& formats);

}  // namespace store

#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/store_error.hpp"

namespace store {

// The whole file as UTF-8 text; nothing when the file or a folder on its
// path does not exist. Text that is not UTF-8 is an Io error.
std::expected<std::optional<std::string>, StoreError> read_file_if_exists(const std::filesystem::path& path);

// The size of a file directly in the data folder; nothing when it is missing
// or is a folder or a link.
std::expected<std::optional<uint64_t>, StoreError> data_file_exists(const std::filesystem::path& data_dir,
                                                                     std::string_view name);

}  // namespace store

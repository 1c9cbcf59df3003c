#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/os_error.hpp"

// Plain file operations that the store's file routines share.
namespace store::file_access {

// Whether an error code means that the file or a folder on its path is missing.
bool is_not_found(uint32_t code);

// Up to `limit` bytes from the start of the file.
std::expected<std::vector<uint8_t>, OsError> read_up_to(const std::filesystem::path& path, uint64_t limit);

enum class Kind { File, Folder, Link };

struct Facts {
    Kind kind = Kind::File;
    uint64_t size = 0;
};

// What the path names, without following a link; nothing when it is missing.
// Symbolic links and junctions are links; other reparse points count as files.
std::expected<std::optional<Facts>, OsError> inspect(const std::filesystem::path& path);

// Whether a reparse tag names another place (symbolic link, junction).
bool is_link_tag(uint32_t reparse_tag);

}  // namespace store::file_access

#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include <string>

#include "win/system_error.hpp"

// Plain file operations that the store and the configuration share.
namespace win::file_access {

// Whether an error code means that the file or a folder on its path is missing.
bool is_not_found(uint32_t code);

// Up to `limit` bytes from the start of the file.
std::expected<std::vector<uint8_t>, SystemError> read_up_to(const std::filesystem::path& path, uint64_t limit);

enum class Kind { File, Folder, Link };

struct Facts {
    Kind kind = Kind::File;
    uint64_t size = 0;
};

// What the path names, without following a link; nothing when it is missing.
// Symbolic links and junctions are links; other reparse points count as files.
std::expected<std::optional<Facts>, SystemError> inspect(const std::filesystem::path& path);

// Creates `folder` and every missing parent, outermost first, and appends
// the folders it made to `created` (when given), outermost first. Folders
// that exist already, or that someone else makes meanwhile, are fine; a file
// where a folder should be fails with ERROR_ALREADY_EXISTS before anything is
// made, and any other failure with the system's error.
std::expected<void, SystemError> create_folders(const std::filesystem::path& folder,
                                                std::vector<std::filesystem::path>* created = nullptr);

// Whether a reparse tag names another place (symbolic link, junction).
bool is_link_tag(uint32_t reparse_tag);

// The whole file as UTF-8 text; nothing when the file or a folder on its path
// does not exist.
struct TextFileError {
    std::optional<SystemError> system;  // none: the bytes are not UTF-8

    // The system error's file form, or "stream did not contain valid UTF-8".
    std::string text() const;
};
std::expected<std::optional<std::string>, TextFileError> read_text_file_if_exists(const std::filesystem::path& path);

}  // namespace win::file_access

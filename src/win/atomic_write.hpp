#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

#include "win/system_error.hpp"

namespace win {

// Writes `bytes` to "<path>.tmp" beside the target, flushes it to the disk
// and renames it over the target, so a reader sees the old file or the new
// one whole. On failure the target is as it was; the ".tmp" file may stay
// (the data check reports it). The target's folder must exist.
std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);

inline std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::string_view text) {
    return write_file_atomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace win

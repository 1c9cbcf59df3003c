#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace win {

// A file written to "<path>.tmp" beside the target, a stretch at a time,
// then flushed to the disk and renamed over the target by `finish`, so a
// reader sees the old file or the new one whole. On failure, or when it is
// dropped unfinished, the target is as it was; the ".tmp" file may stay (the
// data check reports it). The target's folder must exist.
class AtomicFileWrite {
public:
    static std::expected<AtomicFileWrite, SystemError> begin(const std::filesystem::path& path);

    std::expected<void, SystemError> write(std::span<const uint8_t> bytes);
    std::expected<void, SystemError> write(std::string_view text) {
        return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    std::expected<void, SystemError> finish();

private:
    AtomicFileWrite(std::filesystem::path path, std::filesystem::path temp, UniqueFile file)
        : path_(std::move(path)), temp_(std::move(temp)), file_(std::move(file)) {}

    std::filesystem::path path_, temp_;
    UniqueFile file_;
};

// Writes `bytes` as one AtomicFileWrite.
std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);

inline std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::string_view text) {
    return write_file_atomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace win

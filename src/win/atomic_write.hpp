#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "win/held_file.hpp"
#include "win/system_error.hpp"
#include "win/unique.hpp"

namespace win {

// A file written to "<path>.tmp" beside the target, a stretch at a time,
// then flushed to the disk and renamed over the target by `finish`, so a
// reader sees the old file or the new one whole. On failure, or when it is
// dropped unfinished, the target is as it was; the ".tmp" file may stay (the
// data check reports it). The target's folder must exist.
//
// Creating the ".tmp" file and renaming it over the target are tried again
// while another program holds either open (retry_while_held), until `until`
// or, without it, for kHeldFileWait each; the target stays whole meanwhile.
// A rename given up leaves the ".tmp" file, the new content whole, as any
// other failure does.
class AtomicFileWrite {
public:
    static std::expected<AtomicFileWrite, SystemError> begin(
        const std::filesystem::path& path, std::optional<HeldFileClock::time_point> until = std::nullopt);

    std::expected<void, SystemError> write(std::span<const uint8_t> bytes);
    std::expected<void, SystemError> write(std::string_view text) {
        return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    std::expected<void, SystemError> finish();

private:
    AtomicFileWrite(std::filesystem::path path, std::filesystem::path temp, UniqueFile file,
                    std::optional<HeldFileClock::time_point> until)
        : path_(std::move(path)), temp_(std::move(temp)), file_(std::move(file)), until_(until) {}

    std::filesystem::path path_, temp_;
    UniqueFile file_;
    std::optional<HeldFileClock::time_point> until_;
};

// Writes `bytes` as one AtomicFileWrite.
std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                                   std::optional<HeldFileClock::time_point> until = std::nullopt);

inline std::expected<void, SystemError> write_file_atomic(const std::filesystem::path& path, std::string_view text,
                                                          std::optional<HeldFileClock::time_point> until = std::nullopt) {
    return write_file_atomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), until);
}

}  // namespace win

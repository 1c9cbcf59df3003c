#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "win/unique.hpp"

namespace store {

// One blob file open for reading, sharing read, write and delete with other
// openers (a writer may replace it meanwhile; the reads below notice a file
// that changed length). Every failure is nothing: callers keep no cause.
class BlobReader {
public:
    // Nothing for a name that may not be opened in the folder `blobs`.
    static std::optional<BlobReader> open(const std::filesystem::path& data_dir, std::string_view name);

    std::optional<uint64_t> length() const;

    // Up to `count` bytes from the current position (fewer at the end).
    std::optional<std::vector<uint8_t>> read_up_to(size_t count);
    // The same into `out`, whose room is kept for the next read; false when
    // the read fails.
    bool read_up_to(size_t count, std::vector<uint8_t>& out);

    bool rewind();

    // The rest of a file that must hold exactly `length` more bytes, read into
    // a buffer of `length` bytes; one byte more is asked for, separately, to
    // catch a file that grew. Nothing when the count differs, a read fails or
    // the buffer cannot be had.
    std::optional<std::vector<uint8_t>> read_exactly(uint64_t length);

private:
    explicit BlobReader(win::UniqueFile file) : file_(std::move(file)) {}
    // Fills `out` as far as the file goes; the count read, or nothing.
    std::optional<size_t> read_into(uint8_t* out, size_t count);

    win::UniqueFile file_;
};

}  // namespace store
